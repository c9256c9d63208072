/*
 * Checks UTF-16 and converts it to and from UTF-8. A high surrogate directly followed by a low one
 * is read as one character, and any other surrogate counts as lone. The two directions are not
 * exact inverses: a lone surrogate's three bytes are ill-formed UTF-8, so they do not turn back
 * into it.
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace velto::text {

namespace {

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool is_valid_utf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      // Steps over the low half, which would otherwise look lone on the next round.
      ++i;
    } else if (is_high_surrogate(text[i]) || is_low_surrogate(text[i])) {
      return false;
    }
  }
  return true;
}

std::string utf8_from_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      // The three-byte pattern is written out by hand: D800 becomes ED A0 80.
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

std::u16string utf16_from_utf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  auto append = [&out](char32_t c) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  };
  Utf8Decoder decoder;
  for (char byte : utf8) {
    Utf8Decoder::Output decoded = decoder.feed(static_cast<std::uint8_t>(byte));
    for (int i = 0; i < decoded.count; ++i) append(decoded.characters[i]);
  }
  // Without this, a sequence cut off by the end of the text would vanish.
  if (std::optional<char32_t> last = decoder.finish()) append(*last);
  return out;
}

}  // namespace velto::text
