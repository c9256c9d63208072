#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>

#include "platform/out_of_memory.h"
#include "platform/output.h"

namespace velto::platform {

namespace {

// Written with the system call alone: standard error's stream could try to
// allocate a buffer, and memory is what is missing.
void write_message() {
  constexpr std::string_view message = "error: out of memory\n";
  std::size_t written = 0;
  while (written < message.size()) {
    ssize_t now = ::write(STDERR_FILENO, message.data() + written, message.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return;
    written += static_cast<std::size_t>(now);
  }
}

}  // namespace

void out_of_memory_exit() {
  // Flushing allocates only when it fails and says why; that allocation can
  // fail too and come back here, which then ends without flushing again.
  static std::atomic_flag flushing = ATOMIC_FLAG_INIT;
  if (!flushing.test_and_set()) flush_stdout();
  write_message();
  std::_Exit(1);
}

void end_failed_allocations_cleanly() { std::set_new_handler(out_of_memory_exit); }

}  // namespace velto::platform
