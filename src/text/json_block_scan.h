#pragma once

// The push parser's scan of plain text: a mask of the bytes that end a run
// of plain text in a string, made once per 64 bytes and kept while the
// parser moves through them, so that the many short strings of a long list
// each cost a shift and a count of zeros instead of a scan of their own.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include "text/json_block_scan_sse2.h"
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include "text/json_block_scan_neon.h"
#endif

namespace velto::text::json_scan {

inline constexpr std::size_t block_size = 64;

inline bool is_stop_byte(unsigned char c) { return c == '"' || c == '\\' || c < 0x20 || c >= 0x80; }

// The mask of the 64 bytes at p, one byte at a time: for systems without a
// vector version, and the reference the vector versions are tested against.
inline std::uint64_t stop_bytes_portable(const char* p) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < block_size; ++i) {
    mask |= static_cast<std::uint64_t>(is_stop_byte(static_cast<unsigned char>(p[i]))) << i;
  }
  return mask;
}

// One vector version per architecture, each in a file of its own.
inline std::uint64_t stop_bytes(const char* p) {
#if defined(__SSE2__)
  return stop_bytes_sse2(p);
#elif defined(__aarch64__) && defined(__ARM_NEON)
  return stop_bytes_neon(p);
#else
  return stop_bytes_portable(p);
#endif
}

// The mask of the block at p, of which only the first `size` bytes are
// there (fewer than 64 at the end of a piece): the bytes past them are
// marked too, so that a scan stops at the piece's end.
inline std::uint64_t stop_bytes_of_part(const char* p, std::size_t size) {
  char block[block_size] = {};
  std::memcpy(block, p, size);
  return stop_bytes(block) | (~std::uint64_t{0} << size);
}

// The block of one piece that a scan last looked into. Pieces are scanned
// only forwards, so any position at or after the block's start is in it or
// after it; restart() at each new piece.
class BlockScan {
 public:
  // No block made yet: the block is taken to end where the piece begins
  // (as an address only, never read), so every position is past it.
  void restart(const char* piece) {
    block_ = reinterpret_cast<std::uintptr_t>(piece) - block_size;
    mask_ = 0;
  }

  // The first byte from p on that ends a plain run ('"', '\', a control
  // character or a byte beyond ASCII); `end` (the piece's end) when none.
  const char* next_stop(const char* p, const char* end) {
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(p) - block_;
    if (offset < block_size) {
      const std::uint64_t ahead = mask_ >> offset;
      if (ahead != 0) return p + std::countr_zero(ahead);
      p += block_size - offset;
    }
    return from_new_block(p, end);
  }

 private:
  const char* from_new_block(const char* p, const char* end) {
    for (;;) {
      if (p >= end) return end;
      block_ = reinterpret_cast<std::uintptr_t>(p);
      const auto left = static_cast<std::size_t>(end - p);
      mask_ = left >= block_size ? stop_bytes(p) : stop_bytes_of_part(p, left);
      if (mask_ != 0) return p + std::countr_zero(mask_);
      p += block_size;
    }
  }

  std::uintptr_t block_ = 0;
  std::uint64_t mask_ = 0;
};

}  // namespace velto::text::json_scan
