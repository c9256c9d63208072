/*
 * Checks a text in one pass, sequence by sequence: the lead byte sets the length and the range of
 * the second byte, and later bytes need only be continuation bytes. An empty text is valid.
 */
#include "config/utf8.h"

#include <cstddef>

namespace velto {

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The range allowed for the second byte is what rules out overlong forms,
    // surrogates and code points past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead == 0xE0) {
      length = 3;
      // E0 9F BF would be U+07FF, which fits in two bytes.
      low = 0xA0;
    } else if (lead == 0xED) {
      length = 3;
      // ED A0 80 would be U+D800, a surrogate.
      high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
      length = 3;
    } else if (lead == 0xF0) {
      length = 4;
      low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      length = 4;
    } else if (lead == 0xF4) {
      length = 4;
      // F4 90 80 80 would be U+110000.
      high = 0x8F;
    } else {
      return false;
    }
    // Has to precede the reads at i + 1 and beyond.
    if (text.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace velto
