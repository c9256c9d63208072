// The hidden prompt's line editing on keys taken from the input, as UTF-8
// bytes or as characters: the line never holds a control character and is
// always valid text.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "text/line_editor.h"
#include "text/utf8.h"

namespace velto::fuzz {
namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace
}  // namespace velto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto;
  if (size < 1) return 0;
  text::LineEditor editor;
  text::LineState state = text::LineState::reading;
  bool as_characters = (data[0] & 1) != 0;
  for (std::size_t i = 1; i < size && state == text::LineState::reading; ++i) {
    if (as_characters && i + 2 < size) {
      // Three bytes make one Unicode scalar value.
      char32_t c = ((char32_t{data[i]} << 16) | (char32_t{data[i + 1]} << 8) | data[i + 2]) % 0x110000;
      if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
      state = editor.feed(c);
      i += 2;
    } else {
      state = editor.feed_utf8_byte(data[i]);
    }
  }
  if (state == text::LineState::reading) state = editor.end_of_input();
  fuzz::check(state != text::LineState::reading, "the end of input leaves the line open");
  for (char32_t c : editor.line()) fuzz::check(!fuzz::is_control(c), "a control character in the line");
  fuzz::check(text::is_valid_utf8(editor.text()), "the line is no valid UTF-8");
  return 0;
}
