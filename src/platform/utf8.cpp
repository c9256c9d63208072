#include "platform/utf8.h"

namespace velto::platform {

Utf8Decoder::Output Utf8Decoder::feed(std::uint8_t byte) {
  Output output;
  if (missing_ > 0) {
    if (byte >= lowest_ && byte <= highest_) {
      pending_ = (pending_ << 6) | (byte & 0x3F);
      lowest_ = 0x80;
      highest_ = 0xBF;
      if (--missing_ == 0) output.characters[output.count++] = pending_;
      return output;
    }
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
    output.characters[output.count++] = replacement_character;
  }
  return output;
}

std::optional<char32_t> Utf8Decoder::finish() {
  if (missing_ == 0) return std::nullopt;
  missing_ = 0;
  lowest_ = 0x80;
  highest_ = 0xBF;
  return replacement_character;
}

void append_utf8(std::string& text, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = replacement_character;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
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
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace velto::platform
