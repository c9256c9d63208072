#pragma once

// The block scan's masks built with NEON, which every AArch64 build has.

#include <cstdint>

#include <arm_neon.h>

namespace velto::text::json_scan {

// Bit i set when byte i of the 64 at p is '"', '\', a control character or
// a byte beyond ASCII.
inline std::uint64_t stop_bytes_neon(const char* p) {
  const uint8x16_t quote = vdupq_n_u8('"');
  const uint8x16_t backslash = vdupq_n_u8('\\');
  const int8x16_t space = vdupq_n_s8(0x20);
  // NEON has no byte-to-bit gather: each byte of a comparison is kept as
  // the one bit of its place within 8, and three rounds of pairwise sums
  // fold the 64 of them into the 8 bytes of the mask, in order.
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t bits[4];
  for (int i = 0; i < 4; ++i) {
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p + 16 * i));
    // Taken as signed, the bytes beyond ASCII are below the space as the
    // control characters are: one comparison finds both.
    const uint8x16_t stops = vorrq_u8(vorrq_u8(vceqq_u8(bytes, quote), vceqq_u8(bytes, backslash)),
                                      vcltq_s8(vreinterpretq_s8_u8(bytes), space));
    bits[i] = vandq_u8(stops, weights);
  }
  const uint8x16_t pairs = vpaddq_u8(vpaddq_u8(bits[0], bits[1]), vpaddq_u8(bits[2], bits[3]));
  return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(pairs, pairs)), 0);
}

}  // namespace velto::text::json_scan
