#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::text {

inline constexpr char32_t replacement_character = U'\uFFFD';

// What a byte that starts a multi-byte sequence asks of the bytes after it
// (RFC 3629): how many continuation bytes follow, and the range allowed for
// the first of them, narrower after some leads so that no overlong form, no
// surrogate and nothing above U+10FFFF gets through.
struct Utf8Lead {
  int continuations;
  std::uint8_t next_low, next_high;
};

// Nullopt for a byte that starts no multi-byte sequence (ASCII included).
constexpr std::optional<Utf8Lead> utf8_lead(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return Utf8Lead{1, 0x80, 0xBF};
  if (byte >= 0xE0 && byte <= 0xEF) {
    return Utf8Lead{2, static_cast<std::uint8_t>(byte == 0xE0 ? 0xA0 : 0x80),
                    static_cast<std::uint8_t>(byte == 0xED ? 0x9F : 0xBF)};
  }
  if (byte >= 0xF0 && byte <= 0xF4) {
    return Utf8Lead{3, static_cast<std::uint8_t>(byte == 0xF0 ? 0x90 : 0x80),
                    static_cast<std::uint8_t>(byte == 0xF4 ? 0x8F : 0xBF)};
  }
  return std::nullopt;
}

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

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no truncated sequence.
bool is_valid_utf8(std::string_view text);

struct DecodedCharacter {
  char32_t value;
  std::size_t length;  // bytes
};

// Bytes of the well-formed character starting at `text[at]`, or 0.
std::size_t well_formed_length(std::string_view text, std::size_t at);

// The character starting at `text[at]`, or ending just before `text[end]`,
// when the bytes there are well-formed.
std::optional<DecodedCharacter> decode_at(std::string_view text, std::size_t at);
std::optional<DecodedCharacter> decode_before(std::string_view text, std::size_t end);

// The following take text that is valid UTF-8. Counts are of characters
// (Unicode scalar values), not bytes.

// Bytes taken by the first character (0 for empty text).
std::size_t first_character_length(std::string_view text);

std::u32string code_points(std::string_view text);

std::size_t character_count(std::string_view text);

// Copies `text` to `out` (room for its bytes) and returns the number of its
// characters: one pass for a text that is both kept and counted.
std::size_t copy_counting_characters(char* out, std::string_view text);

// The text up to its `limit`-th character; never splits a character.
std::string_view first_characters(std::string_view text, std::size_t limit);

// The first `limit` characters of `text` (all of them when it has fewer):
// how many bytes they take and how many they are, found in one pass.
struct CharacterPrefix {
  std::size_t bytes, characters;
};
CharacterPrefix character_prefix(std::string_view text, std::size_t limit);

// The Unicode White_Space property.
bool is_white_space(char32_t character);

}  // namespace velto::text
