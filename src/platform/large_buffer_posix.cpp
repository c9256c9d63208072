#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/large_buffer.h"

namespace velto::platform {

namespace {

std::size_t round_up(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

char* map(std::size_t length) {
  void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(mapping);
}

}  // namespace

LargeBuffer allocate_large_buffer(std::size_t size) {
  if (size < large_page_size) {
    const std::size_t length = round_up(size == 0 ? 1 : size, 4096);
    return LargeBuffer(map(length), LargeBufferRelease{length});
  }
  const std::size_t length = round_up(size, large_page_size);
  // Only whole large pages on a boundary of one can be backed by them: map
  // one page more, then give back what lies outside the boundaries.
  char* mapping = map(length + large_page_size);
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const auto aligned = round_up(start, large_page_size);
  if (aligned > start) ::munmap(mapping, aligned - start);
  const std::size_t after = start + large_page_size - aligned;
  if (after > 0) ::munmap(reinterpret_cast<char*>(aligned + length), after);
  // Only a hint: where large pages are off, small ones serve as before.
  ::madvise(reinterpret_cast<char*>(aligned), length, MADV_HUGEPAGE);
  return LargeBuffer(reinterpret_cast<char*>(aligned), LargeBufferRelease{length});
}

void LargeBufferRelease::operator()(char* bytes) const { ::munmap(bytes, length); }

}  // namespace velto::platform
