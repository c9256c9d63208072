/*
 * Limits the number of lines requested and writes a response's new lines through a callback. The
 * caller keeps `last` between polls: first_new_line reads it to find the start, and
 * show_log_response updates it once the lines are written.
 */
#include "commands/log_window.h"

#include <algorithm>

namespace velto::commands {

std::uint32_t log_window(std::uint32_t lines) {
  return std::clamp<std::uint32_t>(lines, fewest_log_lines, most_log_lines);
}

std::size_t first_new_line(const std::vector<LogLine>& lines, const std::optional<LastLogLine>& last) {
  if (!last) return 0;
  // Searched from the end, so that a repeated line counts at its latest place: with B last and the
  // lines A B C B D, the result is 4 and only D is shown.
  for (std::size_t i = lines.size(); i > 0; --i) {
    const LogLine& line = lines[i - 1];
    if (line.ts == last->ts && line.text == last->text) return i;
  }
  // The window has moved past the last line printed: show all of it again.
  return 0;
}

void show_log_response(const LogResponse& response, LogMode mode, std::optional<LastLogLine>& last,
                       const std::function<void(std::string_view)>& write, text::TextForm form) {
  std::string field;
  auto write_field = [&](std::string_view text) {
    // As sent, the text goes straight through without a copy in `field`.
    if (form == text::TextForm::as_sent) return write(text);
    field.clear();
    text::append_shown(field, text, form);
    write(field);
  };
  if (response.unavailable) {
    if (response.message) write_field(*response.message);
    else write("No logs yet.");
    write("\n");
    if (mode == LogMode::once) return;
  }
  const std::vector<LogLine>& lines = response.lines;
  for (std::size_t i = first_new_line(lines, last); i < lines.size(); ++i) {
    write_field(lines[i].local);
    write("  ");
    write_field(lines[i].text);
    write("\n");
  }
  if (!lines.empty()) last = LastLogLine{lines.back().ts, lines.back().text};
}

}  // namespace velto::commands
