#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velto::cli {

// Jaro similarity of two valid UTF-8 texts, counted in characters: 0 to 1.
double jaro_similarity(std::string_view a, std::string_view b);

// The candidates more than 0.7 similar to `typed`, least similar first;
// equally similar ones keep the order given.
std::vector<std::string> similar_names(std::string_view typed,
                                       const std::vector<std::string_view>& candidates);

}  // namespace velto::cli
