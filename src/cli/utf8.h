#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::cli {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The following take text that is valid UTF-8.

// Bytes taken by the first character (0 for empty text).
std::size_t first_character_length(std::string_view text);

std::u32string code_points(std::string_view text);

std::size_t character_count(std::string_view text);

void append_utf8(std::string& text, char32_t point);

}  // namespace velto::cli
