/*
 * Writes a Config as the JSON object that read_config accepts. An absent value is written as null,
 * which reads back as absent, whereas an empty string stays a string.
 */
#include <string>

#include "config/config.h"
#include "text/json_string.h"

namespace velto::config {

namespace {

void append_value(std::string& out, const std::optional<std::string>& text) {
  if (!text) {
    out += "null";
    return;
  }
  text::append_json_string(out, *text);
}

}  // namespace

std::string format_config(const Config& config) {
  std::string out = "{\n  \"api\": ";
  append_value(out, config.api);
  out += ",\n  \"token\": ";
  append_value(out, config.token);
  out += "\n}";
  return out;
}

}  // namespace velto::config
