#pragma once

#include <string>
#include <string_view>

namespace velto::test {

// `text` with every `mark` in it ("{port}") replaced by `value`; a value
// that holds the mark is not searched again.
inline std::string replaced(std::string text, std::string_view mark, std::string_view value) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
    text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace velto::test
