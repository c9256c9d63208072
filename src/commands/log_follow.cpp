/*
 * Turns one log response into the text to print and carries the last line shown from poll to poll.
 * show_log_response starts at the index first_new_line finds, then stores the list's final line in
 * `last`, which the caller hands back with the next response.
 */
#include "commands/log_follow.h"

#include <algorithm>

#include "cli/log_window.h"

namespace velto {

std::uint32_t log_window(std::uint32_t lines) {
  return std::clamp<std::uint32_t>(lines, fewest_log_lines, most_log_lines);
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

std::string show_log_response(const LogResponse& response, LogMode mode, std::optional<LastLogLine>& last,
                              platform::TextForm form) {
  std::string out;
  if (response.unavailable) {
    if (response.message) platform::append_shown(out, *response.message, form);
    else out = "No logs yet.";
    out += '\n';
    // While following, the lines below are still handled, and the notice is printed again at each
    // poll that finds the log unavailable.
    if (mode == LogMode::once) return out;
  }
  const std::vector<LogLine>& lines = response.lines;
  for (std::size_t i = first_new_line(lines, last); i < lines.size(); ++i) {
    platform::append_shown(out, lines[i].local, form);
    out += "  ";
    platform::append_shown(out, lines[i].text, form);
    out += '\n';
  }
  // An empty list keeps the earlier `last`.
  if (!lines.empty()) last = LastLogLine{lines.back().ts, lines.back().text};
  return out;
}

}  // namespace velto
