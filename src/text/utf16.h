#pragma once

#include <string>
#include <string_view>

namespace velto::text {

// Windows hands out text as UTF-16 that need not be well-formed: a lone
// surrogate may stand anywhere in an argument or a variable.

bool is_valid_utf16(std::u16string_view text);

// UTF-8, except that a lone surrogate keeps its three-byte form, which no
// UTF-8 reader accepts: the text then fails the same validity checks that
// invalid bytes fail on other systems.
std::string utf8_from_utf16(std::u16string_view text);

// Each ill-formed part of `utf8` becomes U+FFFD.
std::u16string utf16_from_utf8(std::string_view utf8);

}  // namespace velto::text
