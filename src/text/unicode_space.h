#pragma once

#include <string>
#include <string_view>

namespace velto::text {

// `utf8` without leading and trailing Unicode White_Space characters. Bytes
// that are not well-formed UTF-8 count as content and stop the trimming.
std::string trim_unicode_white_space(std::string_view utf8);

}  // namespace velto::text
