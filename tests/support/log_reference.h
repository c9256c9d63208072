#pragma once

// A log response as read from its parsed document: what the streamed
// reading must agree with, and a text of it that two readings compare by.

#include <cstddef>
#include <string>

#include "api/json.h"
#include "commands/log_window.h"

namespace velto::test {

using commands::LogLine;
using commands::LogResponse;

// Of the lines, the last `window`, as many as a window of that size shows.
inline LogResponse read_from_tree(const api::Json& response, std::size_t window = commands::most_log_lines) {
  LogResponse read;
  const api::Json* available = api::find_member(response, "available");
  read.unavailable = available != nullptr && available->is_boolean() && !available->get<bool>();
  const api::Json* message = api::find_member(response, "message");
  if (message != nullptr && message->is_string()) read.message = message->get<std::string>();
  const api::Json* list = api::find_member(response, "lines");
  if (list != nullptr && list->is_array()) {
    for (const api::Json& line : *list) {
      read.lines.push_back(
          {api::text_or_dash(line, "ts"), api::text_or_dash(line, "local"), api::text_or_dash(line, "text")});
    }
    if (read.lines.size() > window) {
      read.lines.erase(read.lines.begin(), read.lines.end() - static_cast<std::ptrdiff_t>(window));
    }
  }
  return read;
}

inline std::string describe(const LogResponse& response) {
  std::string text = response.unavailable ? "unavailable" : "available";
  text += response.message ? " message=" + *response.message : " no-message";
  for (const LogLine& line : response.lines) text += " [" + line.ts + "|" + line.local + "|" + line.text + "]";
  return text;
}

}  // namespace velto::test
