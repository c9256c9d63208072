#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::platform {

inline constexpr char32_t replacement_character = U'\uFFFD';

// Decodes UTF-8 one byte at a time, for readers that must not consume more
// input than one line. Each ill-formed part (the longest start of a valid
// sequence, or a single stray byte) becomes one U+FFFD.
class Utf8Decoder {
 public:
  struct Output {
    char32_t characters[2] = {};
    int count = 0;
  };

  // A byte that breaks a pending sequence gives U+FFFD for the sequence and
  // then the byte's own meaning, hence up to two characters.
  Output feed(std::uint8_t byte);

  // End of input: U+FFFD when a sequence was left incomplete.
  std::optional<char32_t> finish();

 private:
  char32_t pending_ = 0;
  int missing_ = 0;                              // continuation bytes still expected
  std::uint8_t lowest_ = 0x80, highest_ = 0xBF;  // allowed range of the next one
};

void append_utf8(std::string& text, char32_t character);

// The Unicode White_Space property.
bool is_white_space(char32_t character);

}  // namespace velto::platform
