#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velto::platform {

// Unicode default lower-case conversion (full mappings, final sigma, no
// language-specific rules) of a UTF-8 text. The Unicode library is loaded on
// the first text that is not ASCII, so commands that never compare such
// names do not pay for it; nullopt when it cannot be loaded.
std::optional<std::string> to_lower(std::string_view utf8);

inline bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The file name of the Unicode library, for the message when it is missing.
std::string_view unicode_library_name();

}  // namespace velto::platform
