#include "text/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace velto::text {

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
  } else if (std::optional<Utf8Lead> lead = utf8_lead(byte)) {
    // The lead's own bits: 5, 4 or 3 of them after its length prefix.
    pending_ = byte & (0x3F >> lead->continuations);
    missing_ = lead->continuations;
    lowest_ = lead->next_low;
    highest_ = lead->next_high;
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

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of a well-formed sequence starting at `at`, or 0.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (byte(0) < 0x80) return 1;
  const std::optional<Utf8Lead> lead = utf8_lead(byte(0));
  if (!lead) return 0;
  const std::size_t length = static_cast<std::size_t>(lead->continuations) + 1;
  if (text.size() - at < length) return 0;
  if (byte(1) < lead->next_low || byte(1) > lead->next_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(byte(i))) return 0;
  }
  return length;
}

// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t value_at(std::string_view text, std::size_t at, std::size_t length) {
  auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return lead;
  char32_t point = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return point;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = sequence_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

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
    result.push_back(value_at(text, at, length));
    at += length;
  }
  return result;
}

namespace {

// Eight bytes at a time, as a long list's table counts every cell.
constexpr std::uint64_t high_bits = 0x8080808080808080u, low_bits = 0x0101010101010101u;

std::uint64_t word_at(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// Every byte but the continuation bytes (10xxxxxx) starts a character.
std::size_t continuations_in(std::uint64_t bytes) {
  // A 1 in each continuation byte, summed into the top byte.
  const std::uint64_t marks = (bytes & ~(bytes << 1) & high_bits) >> 7;
  return static_cast<std::size_t>((marks * low_bits) >> 56);
}

}  // namespace

std::size_t character_count(std::string_view text) {
  const std::size_t size = text.size();
  if (size < 8) {
    std::size_t continuations = 0;
    for (char c : text) continuations += is_continuation(static_cast<unsigned char>(c));
    return size - continuations;
  }
  std::size_t continuations = 0, at = 0;
  for (; size - at >= 8; at += 8) continuations += continuations_in(word_at(text.data() + at));
  if (at < size) {
    // The last eight bytes, without those already counted.
    std::uint64_t bytes = word_at(text.data() + size - 8);
    const unsigned counted = 8 * static_cast<unsigned>(8 - (size - at));
    if constexpr (std::endian::native == std::endian::little) bytes >>= counted;
    else bytes <<= counted;
    continuations += continuations_in(bytes);
  }
  return size - continuations;
}

std::size_t copy_counting_characters(char* out, std::string_view text) {
  const std::size_t size = text.size();
  const char* const from = text.data();
  std::size_t continuations = 0;
  if (size >= 8) {
    std::size_t at = 0;
    for (; size - at >= 8; at += 8) {
      const std::uint64_t bytes = word_at(from + at);
      std::memcpy(out + at, &bytes, 8);
      continuations += continuations_in(bytes);
    }
    if (at < size) {
      // The last eight bytes, stored whole over some already stored and
      // counted without them.
      std::uint64_t bytes = word_at(from + size - 8);
      std::memcpy(out + size - 8, &bytes, 8);
      const unsigned counted = 8 * static_cast<unsigned>(8 - (size - at));
      if constexpr (std::endian::native == std::endian::little) bytes >>= counted;
      else bytes <<= counted;
      continuations += continuations_in(bytes);
    }
    return size - continuations;
  }
  if (size >= 4) {
    // Two four-byte halves that overlap, as one word without the overlap.
    std::uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + size - 4, 4);
    std::memcpy(out, &first, 4);
    std::memcpy(out + size - 4, &last, 4);
    const unsigned overlap = 8 * static_cast<unsigned>(8 - size);
    std::uint64_t bytes;
    if constexpr (std::endian::native == std::endian::little) {
      bytes = first | ((std::uint64_t{last} >> overlap) << 32);
    } else {
      bytes = (std::uint64_t{first} << 32) | ((std::uint64_t{last} << overlap) & 0xFFFFFFFFu);
    }
    return size - continuations_in(bytes);
  }
  for (std::size_t at = 0; at < size; ++at) {
    out[at] = from[at];
    continuations += is_continuation(static_cast<unsigned char>(from[at]));
  }
  return size - continuations;
}

CharacterPrefix character_prefix(std::string_view text, std::size_t limit) {
  std::size_t characters = 0, at = 0;
  // Whole words while they start no character beyond the limit: continuation
  // bytes at the front of the next word still belong to the last one.
  for (; text.size() - at >= 8; at += 8) {
    const std::size_t starts = 8 - continuations_in(word_at(text.data() + at));
    if (starts > limit - characters) break;
    characters += starts;
  }
  for (; at < text.size(); ++at) {
    if (is_continuation(static_cast<unsigned char>(text[at]))) continue;
    if (characters == limit) break;
    ++characters;
  }
  return {at, characters};
}

std::size_t well_formed_length(std::string_view text, std::size_t at) { return sequence_length(text, at); }

// The code point starting at `text[at]`, when the bytes there are well-formed.
std::optional<DecodedCharacter> decode_at(std::string_view text, std::size_t at) {
  const std::size_t length = sequence_length(text, at);
  if (length == 0) return std::nullopt;
  return DecodedCharacter{value_at(text, at, length), length};
}

// The code point that ends exactly at `text[end - 1]`.
std::optional<DecodedCharacter> decode_before(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && is_continuation(static_cast<unsigned char>(text[start]))) {
    --start;
  }
  auto found = decode_at(text, start);
  if (!found || start + found->length != end) return std::nullopt;
  return found;
}

std::string_view first_characters(std::string_view text, std::size_t limit) {
  return text.substr(0, character_prefix(text, limit).bytes);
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

}  // namespace velto::text
