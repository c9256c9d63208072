#pragma once

#include <string>
#include <string_view>

namespace velto::platform {

// Unicode default lower-case conversion (full mappings, final sigma) of a
// UTF-8 text. The Unicode library is loaded on first use, so commands that
// never compare names do not pay for it at start-up.
std::string to_lower(std::string_view utf8);

}  // namespace velto::platform
