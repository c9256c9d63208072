#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace velto::text {

// The most containers any JSON that velto reads may nest: its answers and
// its file need at most three, and a deeper document reads as unusable, so
// that a hostile one cannot make reading it cost memory or time per level.
inline constexpr std::size_t max_json_depth = 512;

// How deeply the containers of the JSON text `text` nest, found by a scan
// that only steps over strings, so that a document can be refused for its
// depth before a parser spends memory on each of its levels. Nothing else
// is checked: a closer with nothing open is passed over.
inline std::size_t json_nesting_depth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace velto::text
