#pragma once

#include <cstddef>

namespace velto::text {

// The most containers any JSON that velto reads may nest: its answers and
// its file need at most three, and a deeper document reads as unusable, so
// that a hostile one cannot make reading it cost memory or time per level.
inline constexpr std::size_t max_json_depth = 512;

}  // namespace velto::text
