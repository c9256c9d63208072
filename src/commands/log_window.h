#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/terminal_form.h"

namespace velto::commands {

// Whatever `--lines` says, one log request asks for at least the first and
// at most the second number of lines; the help page of `logs` says so.
inline constexpr std::uint32_t fewest_log_lines = 20;
inline constexpr std::uint32_t most_log_lines = 1000;

// How many lines one log request asks for: `lines` kept within the window.
std::uint32_t log_window(std::uint32_t lines);

struct LogLine {
  std::string ts;
  std::string local;
  std::string text;
};

// The last line printed while following; a line is the same one when its
// "ts" and "text" are, whatever its "local".
struct LastLogLine {
  std::string ts;
  std::string text;
};

// What the program uses of a log response.
struct LogResponse {
  bool unavailable = false;            // "available" is JSON false
  std::optional<std::string> message;  // "message", when it is a string
  // "lines" (empty when missing or no array), each member of a line read as
  // its text or "-"; of a longer list than the window asked for, its last
  // lines, as many as the window holds.
  std::vector<LogLine> lines;
};

// Index of the first line not printed yet: right after the last occurrence of
// `last`, or 0 when there is no `last` or it is no longer in the window.
std::size_t first_new_line(const std::vector<LogLine>& lines, const std::optional<LastLogLine>& last);

enum class LogMode { once, follow };

// Writes the text one log response shows, a piece at a time, so that a
// large window is not held a second time as text; in `form`, each field.
// `last` carries the follow state from poll to poll: the final line of every
// non-empty list, as sent.
void show_log_response(const LogResponse& response, LogMode mode, std::optional<LastLogLine>& last,
                       const std::function<void(std::string_view)>& write,
                       text::TextForm form = text::TextForm::as_sent);

}  // namespace velto::commands
