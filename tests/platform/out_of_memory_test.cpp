// POSIX only: ends a child process that runs out of memory (run_in_child).
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <new>

#include "platform/out_of_memory.h"
#include "platform/output.h"
#include "support/run_in_child.h"

namespace velto {
namespace {

// No allocator serves a request this large: it fails at once, whatever the
// machine has.
constexpr std::size_t beyond_any_allocator = std::numeric_limits<std::ptrdiff_t>::max();

void* volatile kept;  // so that the failed allocation is not left out

TEST(OutOfMemory, AFailedAllocationEndsWithAMessageAfterTheOutputSoFar) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator reports an impossible size and aborts itself; no new handler runs";
#endif
  test::ChildResult child = test::run_in_child([] {
    platform::end_failed_allocations_cleanly();
    platform::write_stdout("printed before\n");
    kept = ::operator new(beyond_any_allocator);
  });
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(child.out, "printed before\n");
  EXPECT_EQ(child.err, "error: out of memory\n");
}

}  // namespace
}  // namespace velto
