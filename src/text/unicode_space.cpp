/*
 * Trims the front first, then the back of what is left, one decoded character at a time.
 */
#include "text/unicode_space.h"

#include <cstddef>

#include "text/utf8.h"

namespace velto::text {

std::string trim_unicode_white_space(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    auto c = decode_at(utf8, begin);
    if (!c || !is_white_space(c->value)) break;
    begin += c->length;
  }
  // When the text is all white space, `rest` is empty and the backward loop never runs.
  std::string_view rest = utf8.substr(begin);
  std::size_t end = rest.size();
  while (end > 0) {
    auto c = decode_before(rest, end);
    if (!c || !is_white_space(c->value)) break;
    end -= c->length;
  }
  return std::string(rest.substr(0, end));
}

}  // namespace velto::text
