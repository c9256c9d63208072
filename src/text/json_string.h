#pragma once

#include <string>
#include <string_view>

namespace velto::text {

// Appends `text` as a JSON string literal: quote, backslash and control
// characters escaped, everything else (UTF-8 included) as it is. Written by
// hand so that a large answer or a file never needs a JSON value first.
void append_json_string(std::string& out, std::string_view text);

}  // namespace velto::text
