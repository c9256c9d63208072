#pragma once

// The byte-level steps of the push parser: white space, hexadecimal digits,
// the grammar of a number, and the scans that find where a run of plain
// text inside a string ends.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "text/json_block_scan.h"
#include "text/utf8.h"

namespace velto::text {

namespace json_steps {

// Where a number stands in its grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
enum NumberState : std::uint8_t {
  after_minus,
  after_zero,     // may end
  in_integer,     // may end
  after_point,
  in_fraction,    // may end
  after_e,
  after_e_sign,
  in_exponent,    // may end
};

inline bool may_end(std::uint8_t state) {
  return state == after_zero || state == in_integer || state == in_fraction || state == in_exponent;
}

inline bool is_white_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The end of the well-formed multi-byte sequence at p, or p itself when the
// sequence is malformed or not whole before `end`.
inline const char* end_of_sequence(const char* p, const char* end) {
  const std::optional<Utf8Lead> lead = utf8_lead(static_cast<unsigned char>(*p));
  if (!lead || end - p <= lead->continuations) return p;
  auto second = static_cast<unsigned char>(p[1]);
  if (second < lead->next_low || second > lead->next_high) return p;
  for (int i = 2; i <= lead->continuations; ++i) {
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return p;
  }
  return p + 1 + lead->continuations;
}

// Goes on from a byte beyond ASCII that ended a plain run: well-formed
// letters are part of the run, which ends at '"', '\\', a control character,
// or a sequence that is malformed or cut by `end`.
[[gnu::noinline]] inline const char* end_of_text_run_from_letter(json_scan::BlockScan& scan, const char* p,
                                                                  const char* end) {
  for (;;) {
    // Letters of most scripts come several in a row.
    while (p < end && static_cast<unsigned char>(*p) >= 0x80) {
      const char* next = end_of_sequence(p, end);
      if (next == p) return p;
      p = next;
    }
    p = scan.next_stop(p, end);
    if (p == end || static_cast<unsigned char>(*p) < 0x80) return p;
  }
}

// The first byte from p on that ends a run of text inside a string: '"',
// '\\', a control character, or a sequence beyond ASCII that is malformed or
// cut by `end`, the piece's end (well-formed letters are part of the run;
// they are read apart, so that the ASCII run stays inline).
inline const char* end_of_text_run(json_scan::BlockScan& scan, const char* p, const char* end) {
  p = scan.next_stop(p, end);
  if (p == end || static_cast<unsigned char>(*p) < 0x80) return p;
  return end_of_text_run_from_letter(scan, p, end);
}

// The closing quote of a string whose text begins at p, when the text up to
// it lies in this piece without escapes or faults; else null.
inline const char* closing_quote(json_scan::BlockScan& scan, const char* p, const char* end) {
  const char* stop = scan.next_stop(p, end);
  if (stop == end) return nullptr;
  if (*stop == '"') return stop;
  if (static_cast<unsigned char>(*stop) < 0x80) return nullptr;
  stop = end_of_text_run_from_letter(scan, stop, end);
  return stop != end && *stop == '"' ? stop : nullptr;
}

// Whether the two bytes at p are `first` and `second`, in one comparison.
template <char first, char second>
inline bool pair_at(const char* p) {
  constexpr auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(first));
  constexpr auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(second));
  constexpr std::uint16_t wanted =
      std::endian::native == std::endian::little ? low | high << 8 : high | low << 8;
  std::uint16_t two;
  std::memcpy(&two, p, sizeof two);
  return two == wanted;
}

}  // namespace json_steps

}  // namespace velto::text
