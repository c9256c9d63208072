#pragma once

#include <string_view>

namespace velto::commands {

inline constexpr std::string_view token_prefix = "vlt_";

// Whether the first four characters are the token prefix, case and all; a
// shorter text never is.
inline bool has_token_prefix(std::string_view token) { return token.starts_with(token_prefix); }

}  // namespace velto::commands
