#pragma once

#include <string>
#include <string_view>

namespace velto::sim {

// Appends `text` as a JSON string literal. The text must be UTF-8, which all
// the simulator's texts are (its own, or read through the JSON parser).
// For answers too large to build as JSON values first, such as a list of
// 100000 projects.
void append_json_string(std::string& out, std::string_view text);

}  // namespace velto::sim
