#include <windows.h>

#include <new>

#include "platform/large_buffer.h"

namespace velto::platform {

// Large pages need a right that users do not hold: committed memory, which
// takes physical pages only as it is touched.
LargeBuffer allocate_large_buffer(std::size_t size) {
  const std::size_t length = size == 0 ? 1 : size;
  void* bytes = ::VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (bytes == nullptr) throw std::bad_alloc();
  return LargeBuffer(static_cast<char*>(bytes), LargeBufferRelease{length});
}

void LargeBufferRelease::operator()(char* bytes) const { ::VirtualFree(bytes, 0, MEM_RELEASE); }

}  // namespace velto::platform
