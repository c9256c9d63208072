#pragma once

// The block scan's masks built with SSE2, which every x86_64 build has.

#include <cstdint>

#include <emmintrin.h>

namespace velto::text::json_scan {

// Bit i set when byte i of the 64 at p is '"', '\', a control character or
// a byte beyond ASCII.
inline std::uint64_t stop_bytes_sse2(const char* p) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    // Taken as signed, the bytes beyond ASCII are below the space as the
    // control characters are: one comparison finds both.
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                 _mm_cmplt_epi8(bytes, space));
    auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(stops));
    mask |= static_cast<std::uint64_t>(bits) << (16 * i);
  }
  return mask;
}

}  // namespace velto::text::json_scan
