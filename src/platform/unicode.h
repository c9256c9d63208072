#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velto::platform {

// Unicode default lower-case conversion (full mappings, final sigma, no
// language-specific rules) of a UTF-8 text. The Unicode library is loaded on
// first use, so commands that never compare names do not pay for it at
// start-up; nullopt when it cannot be loaded.
std::optional<std::string> to_lower(std::string_view utf8);

// The file name of the Unicode library, for the message when it is missing.
std::string_view unicode_library_name();

}  // namespace velto::platform
