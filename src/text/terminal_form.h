#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace velto::text {

// Text that came from outside the program (the service's answers, words the
// user typed) as a terminal shows it without acting on it. Each character
// that a terminal would obey is written visibly instead:
//   line feed "\n", carriage return "\r", escape "\e";
//   every other control from 0x00 to 0x1F (tab excepted) and DEL "\xHH";
//   a C1 control U+0080 to U+009F "\u00HH";
//   each byte that is not part of valid UTF-8 "\xHH";
//   a backslash "\\", so that a "\e" shown always stands for an escape.
// Every other character, tab and letters beyond ASCII included, is kept.
// Hexadecimal digits are lower case.
//
// Appends the form of `text` to `out`, at most `limit` characters of it: it
// stops before the first character of `text` whose form would not fit, so no
// escape is ever cut. Returns the number of characters appended.
std::size_t append_terminal_form(std::string& out, std::string_view text,
                                 std::size_t limit = std::numeric_limits<std::size_t>::max());

std::string terminal_form(std::string_view text);

// How text from outside appears on a stream: as sent into a pipe or a file,
// whose bytes scripts rely on; in its terminal form on a terminal.
enum class TextForm { as_sent, escaped };

// The form of each output stream, for what may write to either.
struct StreamForms {
  TextForm standard_output = TextForm::as_sent;
  TextForm standard_error = TextForm::as_sent;
};

void append_shown(std::string& out, std::string_view text, TextForm form);
std::string shown(std::string_view text, TextForm form);

}  // namespace velto::text
