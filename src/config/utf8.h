#pragma once

#include <string_view>

namespace velto {

// Well-formed UTF-8 only: no overlong forms, no encoded surrogates, nothing
// above U+10FFFF, no truncated sequence.
bool is_valid_utf8(std::string_view text);

}  // namespace velto
