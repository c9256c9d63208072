#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/large_buffer.h"

namespace velto::platform {
namespace {

// Every size gets at least the room asked for, writable to its last byte;
// on Linux, from one large page on, whole large pages on a boundary of one,
// which is what lets the system back them with large pages.
TEST(LargeBuffer, GivesTheRoomAskedForInWholePagesFromALargePageOn) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64} << 10, large_page_size - 1, large_page_size,
                           large_page_size + 1, 5 * large_page_size / 2}) {
    LargeBuffer buffer = allocate_large_buffer(size);
    const std::size_t length = buffer.get_deleter().length;
    EXPECT_GE(length, size);
    std::memset(buffer.get(), 'x', length);
    EXPECT_EQ(buffer[length - 1], 'x');
#ifdef __linux__
    if (size >= large_page_size) {
      EXPECT_EQ(length % large_page_size, 0u) << size;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % large_page_size, 0u) << size;
    }
#endif
  }
}

}  // namespace
}  // namespace velto::platform
