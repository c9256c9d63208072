#pragma once

// The byte-level steps of the push parser: white space, hexadecimal digits,
// the grammar of a number, and the scans that find where a run of plain
// text inside a string ends.

#include <bit>
#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first byte from p on that ends a plain run inside a string: '"', '\',
// a control character or a byte that is not ASCII; `end` when there is none.
inline const char* end_of_plain_run(const char* p, const char* end) {
  // Every build has SSE2; elsewhere the byte loop below does it all.
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
        _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_control), bytes));
    // The sign bit of each byte marks the bytes that are not ASCII.
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(special) | _mm_movemask_epi8(bytes));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  while (p < end) {
    auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
    ++p;
  }
  return end;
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
[[gnu::noinline]] inline const char* end_of_text_run_from_letter(const char* p, const char* end) {
  for (;;) {
    // Letters of most scripts come several in a row.
    while (p < end && static_cast<unsigned char>(*p) >= 0x80) {
      const char* next = end_of_sequence(p, end);
      if (next == p) return p;
      p = next;
    }
    p = end_of_plain_run(p, end);
    if (p == end || static_cast<unsigned char>(*p) < 0x80) return p;
  }
}

// As end_of_plain_run, but well-formed letters beyond ASCII are part of the
// run (kept apart, so that the ASCII run stays inline).
inline const char* end_of_text_run(const char* p, const char* end) {
  p = end_of_plain_run(p, end);
  if (p == end || static_cast<unsigned char>(*p) < 0x80) return p;
  return end_of_text_run_from_letter(p, end);
}

}  // namespace json_steps

}  // namespace velto::text
