#include "commands/log_follow.h"

#include <algorithm>

namespace velto {

std::uint32_t log_window(std::uint32_t lines) { return std::clamp<std::uint32_t>(lines, 20, 1000); }

std::vector<LogLine> read_log_lines(const Json& response) {
  std::vector<LogLine> lines;
  const Json* list = find_member(response, "lines");
  if (list == nullptr || !list->is_array()) return lines;
  lines.reserve(list->size());
  for (const Json& line : *list) {
    lines.push_back({text_or_dash(line, "ts"), text_or_dash(line, "local"), text_or_dash(line, "text")});
  }
  return lines;
}

std::size_t first_new_line(const std::vector<LogLine>& lines, const std::optional<LastLogLine>& last) {
  if (!last) return 0;
  for (std::size_t i = lines.size(); i > 0; --i) {
    const LogLine& line = lines[i - 1];
    if (line.ts == last->ts && line.text == last->text) return i;
  }
  // The window has moved past the last line printed: show all of it again.
  return 0;
}

std::string show_log_response(const Json& response, LogMode mode, std::optional<LastLogLine>& last) {
  std::string out;
  const Json* available = find_member(response, "available");
  if (available != nullptr && available->is_boolean() && !available->get<bool>()) {
    const Json* message = find_member(response, "message");
    out = message != nullptr && message->is_string() ? message->get<std::string>() : "No logs yet.";
    out += '\n';
    if (mode == LogMode::once) return out;
  }
  std::vector<LogLine> lines = read_log_lines(response);
  for (std::size_t i = first_new_line(lines, last); i < lines.size(); ++i) {
    out += lines[i].local + "  " + lines[i].text + "\n";
  }
  if (!lines.empty()) last = LastLogLine{lines.back().ts, lines.back().text};
  return out;
}

}  // namespace velto
