#pragma once

#include <cstdint>
#include <string>

#include "text/utf8.h"

namespace velto::text {

enum class LineState {
  reading,      // more characters wanted
  complete,     // the line ended (line break or end of input)
  failed,       // Ctrl+D on an empty line
  interrupted,  // Ctrl+C: the line is dropped
};

// The editing rules of the hidden prompt, apart from the terminal: each key
// arrives as a character and changes a line that is never shown.
class LineEditor {
 public:
  LineState feed(char32_t character);
  // For terminals that deliver UTF-8: an ill-formed sequence counts as U+FFFD.
  LineState feed_utf8_byte(std::uint8_t byte);
  // The line ends with what was read (a sequence cut short counts as U+FFFD).
  LineState end_of_input();

  LineState state() const { return state_; }
  const std::u32string& line() const { return line_; }
  std::string text() const;  // the line as UTF-8

 private:
  enum class Escape { none, started, sequence };

  void erase_word();

  LineState state_ = LineState::reading;
  Escape escape_ = Escape::none;
  std::u32string line_;
  Utf8Decoder decoder_;
};

}  // namespace velto::text
