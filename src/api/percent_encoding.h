#pragma once

#include <string>
#include <string_view>

namespace velto::api {

// Appends `text` to `out` with every byte that `kept` refuses written as
// "%XX" (upper-case hex), so the result is plain data wherever it is put.
template <class Kept>
void append_percent_encoded(std::string& out, std::string_view text, Kept kept) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (kept(byte)) {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
}

}  // namespace velto::api
