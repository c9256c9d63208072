#pragma once

#include <cstddef>
#include <cstring>

namespace velto::text {

// `size` bytes copied by one fixed-size load and store, which the compiler
// makes a register's move rather than a call.
template <std::size_t size>
void copy_bytes(char* out, const char* from) {
  std::memcpy(out, from, size);
}

// Most texts a list holds are short: they are copied by two loads and
// stores that may overlap, rather than by a call whose length varies.
inline void copy_short_text(char* out, const char* from, std::size_t size) {
  if (size > 32) {
    std::memcpy(out, from, size);
  } else if (size >= 16) {
    copy_bytes<16>(out, from);
    copy_bytes<16>(out + size - 16, from + size - 16);
  } else if (size >= 8) {
    copy_bytes<8>(out, from);
    copy_bytes<8>(out + size - 8, from + size - 8);
  } else if (size >= 4) {
    copy_bytes<4>(out, from);
    copy_bytes<4>(out + size - 4, from + size - 4);
  } else if (size > 0) {
    out[0] = from[0];
    out[size / 2] = from[size / 2];
    out[size - 1] = from[size - 1];
  }
}

}  // namespace velto::text
