#pragma once

#include <string_view>

namespace velto::commands {

// Every token the service issues starts with these characters, in this case;
// login refuses any other text, as something pasted by mistake.
inline constexpr std::string_view token_prefix = "vlt_";

inline bool has_token_prefix(std::string_view token) { return token.starts_with(token_prefix); }

}  // namespace velto::commands
