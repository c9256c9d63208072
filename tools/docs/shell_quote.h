#pragma once

#include <string>
#include <string_view>

namespace velto::docs {

// `text` as one single-quoted word of a POSIX shell (bash, zsh).
std::string posix_quoted(std::string_view text);

// `text` as one single-quoted word of fish, whose quotes take \' and \\.
std::string fish_quoted(std::string_view text);

}  // namespace velto::docs
