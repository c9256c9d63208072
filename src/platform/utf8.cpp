/*
 * Decodes, checks, measures and encodes UTF-8. Utf8Decoder works byte by byte and keeps an
 * unfinished sequence between calls, while the other functions work on a whole text.
 * is_valid_utf8, decode_at and decode_before check the bytes they read; code_points,
 * character_count and first_characters only look for character boundaries, so they give meaningful
 * results only for well-formed text.
 */
#include "platform/utf8.h"

namespace velto::platform {

Utf8Decoder::Output Utf8Decoder::feed(std::uint8_t byte) {
  Output output;
  if (missing_ > 0) {
    // Each continuation byte adds six bits: E2 82 AC takes pending_ from 0x2 to 0x82 to 0x20AC.
    // Only the first one can have a narrowed range, so the full range is restored after it.
    if (byte >= lowest_ && byte <= highest_) {
      pending_ = (pending_ << 6) | (byte & 0x3F);
      lowest_ = 0x80;
      highest_ = 0xBF;
      if (--missing_ == 0) output.characters[output.count++] = pending_;
      return output;
    }
    // The byte does not continue the sequence, so the sequence is given up and the byte is read
    // afresh below: E2 followed by 41 gives U+FFFD and then "A".
    missing_ = 0;
    output.characters[output.count++] = replacement_character;
  }
  lowest_ = 0x80;
  highest_ = 0xBF;
  if (byte < 0x80) {
    output.characters[output.count++] = byte;
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    pending_ = byte & 0x1F;
    missing_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    pending_ = byte & 0x0F;
    missing_ = 2;
    if (byte == 0xE0) lowest_ = 0xA0;   // no overlong forms
    if (byte == 0xED) highest_ = 0x9F;  // no surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    pending_ = byte & 0x07;
    missing_ = 3;
    if (byte == 0xF0) lowest_ = 0x90;   // no overlong forms
    if (byte == 0xF4) highest_ = 0x8F;  // nothing above U+10FFFF
  } else {
    // A stray continuation byte, or a lead that can start no valid sequence (C0, C1, F5 and
    // above).
    output.characters[output.count++] = replacement_character;
  }
  return output;
}

// Also returns the decoder to its starting state, so it can be fed a new input afterwards.
std::optional<char32_t> Utf8Decoder::finish() {
  if (missing_ == 0) return std::nullopt;
  missing_ = 0;
  lowest_ = 0x80;
  highest_ = 0xBF;
  return replacement_character;
}

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of a well-formed sequence starting at `at`, or 0.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  // `at` must lie inside the text, as the lead byte is read before any length check.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char second_low = 0x80, second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) second_high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // This must come before the reads below, which would otherwise run past the end of a truncated
  // sequence.
  if (left < length) return 0;
  if (byte(1) < second_low || byte(1) > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(byte(i))) return 0;
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = sequence_length(text, at);
    // Zero marks an ill-formed sequence; any other length is at least 1, so the loop always
    // advances.
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Counts the first byte, whatever it is, and the continuation bytes that follow it.
std::size_t first_character_length(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t length = 1;
  while (length < text.size() && is_continuation(static_cast<unsigned char>(text[length]))) {
    ++length;
  }
  return length;
}

std::u32string code_points(std::string_view text) {
  std::u32string result;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = first_character_length(text.substr(at));
    auto lead = static_cast<unsigned char>(text[at]);
    // The length decides how many bits of the lead byte belong to the character: C3 A9 keeps 3
    // from the lead, and (3 << 6) | 0x29 is U+00E9.
    char32_t point = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
    for (std::size_t i = 1; i < length; ++i) {
      point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    result.push_back(point);
    at += length;
  }
  return result;
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    // Each character has exactly one byte that is not a continuation, so counting those counts
    // characters.
    if (!is_continuation(static_cast<unsigned char>(c))) ++count;
  }
  return count;
}


// The code point starting at `text[at]`, when the bytes there are well-formed.
std::optional<DecodedCharacter> decode_at(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length;
  char32_t value;
  // The lowest value that needs this length; anything below it is an overlong form. C0 80 decodes
  // to 0, which is under 0x80, and is refused at the end.
  char32_t smallest;
  if (lead < 0x80) return DecodedCharacter{lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    auto byte = static_cast<unsigned char>(text[at + i]);
    if (!is_continuation(byte)) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return DecodedCharacter{value, length};
}

// The code point that ends exactly at `text[end - 1]`.
std::optional<DecodedCharacter> decode_before(std::string_view text, std::size_t end) {
  // `end` must be at least 1. The search steps back over continuation bytes but looks at four
  // bytes at most, the longest a sequence can be.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && is_continuation(static_cast<unsigned char>(text[start]))) {
    --start;
  }
  auto found = decode_at(text, start);
  // The sequence must reach exactly to `end`: for "A" followed by a stray 80, the search finds
  // "A", whose length of 1 stops short, so nothing is returned.
  if (!found || start + found->length != end) return std::nullopt;
  return found;
}

std::string_view first_characters(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation(static_cast<unsigned char>(text[i]))) continue;
    // The cut is made where the next character starts, so the last one kept has all its bytes: a
    // limit of 2 on "aéb" returns three bytes.
    if (count == limit) return text.substr(0, i);
    ++count;
  }
  return text;
}

void append_utf8(std::string& text, char32_t c) {
  // Surrogates and values above U+10FFFF have no UTF-8 form, so U+FFFD is written in their place.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = replacement_character;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC: the top four bits go into the lead, then six bits into each
    // following byte.
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_white_space(char32_t c) {
  // The range ending at U+200A leaves out the zero-width space, U+200B, which is not White_Space.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace velto::platform
