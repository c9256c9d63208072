/*
 * Turns keys into edits of one line with a small state machine: bytes are decoded to characters,
 * and each character passes the escape-sequence filter before it edits the line or ends it. Once
 * the state leaves `reading` it never returns there, and later characters leave the line as it is.
 */
#include "text/line_editor.h"

#include <optional>

namespace velto::text {

namespace {

constexpr char32_t ctrl_c = 0x03, ctrl_d = 0x04, backspace = 0x08, line_feed = 0x0A,
                   carriage_return = 0x0D, ctrl_u = 0x15, ctrl_w = 0x17, escape = 0x1B, del = 0x7F;

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x80 && c <= 0x9F); }

}  // namespace

LineState LineEditor::feed(char32_t c) {
  if (state_ != LineState::reading) return state_;

  // Keys such as the arrows arrive as escape sequences; none of them edits
  // the line, so they are swallowed whole instead of leaking letters into it.
  if (escape_ == Escape::started) {
    // Any other character ends the sequence here and is swallowed with it.
    escape_ = (c == U'[' || c == U'O') ? Escape::sequence : Escape::none;
    return state_;
  }
  if (escape_ == Escape::sequence) {
    // Parameters are dropped until a final character comes: in ESC [ 3 ~ the '3' passes and '~'
    // ends the sequence.
    if (c >= 0x40 && c <= 0x7E) escape_ = Escape::none;
    return state_;
  }

  switch (c) {
    case carriage_return:
    case line_feed:
      state_ = LineState::complete;
      break;
    case backspace:
    case del:
      if (!line_.empty()) line_.pop_back();
      break;
    case ctrl_u:
      line_.clear();
      break;
    case ctrl_w:
      erase_word();
      break;
    case escape:
      escape_ = Escape::started;
      break;
    case ctrl_d:
      if (line_.empty()) state_ = LineState::failed;
      break;
    case ctrl_c:
      line_.clear();
      state_ = LineState::interrupted;
      break;
    default:
      if (!is_control(c)) line_ += c;
      break;
  }
  return state_;
}

LineState LineEditor::feed_utf8_byte(std::uint8_t byte) {
  Utf8Decoder::Output decoded = decoder_.feed(byte);
  // One byte may yield no character or several; feed() ignores those that follow the end of the
  // line.
  for (int i = 0; i < decoded.count; ++i) feed(decoded.characters[i]);
  return state_;
}

LineState LineEditor::end_of_input() {
  if (std::optional<char32_t> rest = decoder_.finish()) feed(*rest);
  if (state_ == LineState::reading) state_ = LineState::complete;
  return state_;
}

std::string LineEditor::text() const {
  std::string text;
  for (char32_t c : line_) append_utf8(text, c);
  return text;
}

void LineEditor::erase_word() {
  while (!line_.empty() && is_white_space(line_.back())) line_.pop_back();
  // The space before the word stays: "one two " is first trimmed to "one two", then cut after
  // index 3 to "one ".
  std::u32string::size_type last_space = line_.rfind(U' ');
  if (last_space == std::u32string::npos) {
    line_.clear();
  } else {
    line_.erase(last_space + 1);
  }
}

}  // namespace velto::text
