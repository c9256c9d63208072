#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::text {

// Unicode default lower-case conversion (full mappings, final sigma, no
// language-specific rules) of a UTF-8 text. Bytes that are not well-formed
// UTF-8 are kept as they are.
std::string to_lower(std::string_view utf8);

// Whether to_lower(utf8) == lowered, found without making the lower-case
// text, character by character up to the first that differs.
bool lower_case_equals(std::string_view utf8, std::string_view lowered);

inline bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters match across case: a URL's scheme, a header's name.
inline bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace velto::text
