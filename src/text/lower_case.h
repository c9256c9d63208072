#pragma once

#include <string>
#include <string_view>

namespace velto::text {

// Unicode default lower-case conversion (full mappings, final sigma, no
// language-specific rules) of a UTF-8 text. Bytes that are not well-formed
// UTF-8 are kept as they are.
std::string to_lower(std::string_view utf8);

inline bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace velto::text
