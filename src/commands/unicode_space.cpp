/*
 * Trims white space from both ends of a UTF-8 text, the non-ASCII kinds included. One pass decodes
 * forwards from the start, then another decodes backwards from the end, a code point at a time.
 * Either pass stops at bytes that are not well-formed, so these stay in the result.
 */
#include "commands/unicode_space.h"

#include <cstddef>
#include <optional>

namespace velto {

namespace {

// U+200B and U+FEFF are not in the list, so neither is trimmed.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

struct CodePoint {
  char32_t value;
  std::size_t length;
};

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point starting at `text[at]`, when the bytes there are well-formed.
std::optional<CodePoint> decode_at(std::string_view text, std::size_t at) {
  // Needs `at` below text.size().
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length;
  char32_t value;
  char32_t smallest;
  if (lead < 0x80) return CodePoint{lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the loop reads ahead, so a sequence cut off by the end of the text is refused.
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    auto byte = static_cast<unsigned char>(text[at + i]);
    if (!is_continuation(byte)) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
  }
  // Refuses overlong forms: C0 A0 gives 0x20, below the 0x80 a two-byte form must reach, so it is
  // no space.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return CodePoint{value, length};
}

// The code point that ends exactly at `text[end - 1]`.
std::optional<CodePoint> decode_before(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  // Looks at four bytes at most, the longest sequence. For E3 80 80 it steps back to E3, which
  // decodes to U+3000 with length 3.
  while (start > 0 && end - start < 4 && is_continuation(static_cast<unsigned char>(text[start]))) {
    --start;
  }
  auto found = decode_at(text, start);
  // A stray continuation byte after "a" leads back to "a", whose length 1 does not reach `end`.
  if (!found || start + found->length != end) return std::nullopt;
  return found;
}

}  // namespace

std::string trim_unicode_white_space(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    auto c = decode_at(utf8, begin);
    if (!c || !is_white_space(c->value)) break;
    begin += c->length;
  }
  // The second pass sees only what the first left; for a text of nothing but white space that is
  // empty.
  std::string_view rest = utf8.substr(begin);
  std::size_t end = rest.size();
  while (end > 0) {
    auto c = decode_before(rest, end);
    if (!c || !is_white_space(c->value)) break;
    end -= c->length;
  }
  return std::string(rest.substr(0, end));
}

}  // namespace velto
