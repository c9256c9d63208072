#pragma once

#include <cstddef>
#include <memory>

namespace velto::platform {

inline constexpr std::size_t large_page_size = std::size_t{2} << 20;

struct LargeBufferRelease {
  std::size_t length;
  void operator()(char* bytes) const;
};
using LargeBuffer = std::unique_ptr<char[], LargeBufferRelease>;

// Room for at least `size` bytes (the deleter's `length`) that are written
// once, front to back, and held to the end of the run: the rows of a long
// list. From `large_page_size` on, the system is asked for large pages, so
// that filling the buffer takes one page fault per 2 MiB instead of one per
// 4 KiB: on a virtual machine that maps each page on its first touch, those
// faults were the largest part of what a 100,000-project list cost beyond
// its download.
LargeBuffer allocate_large_buffer(std::size_t size);

}  // namespace velto::platform
