#include <windows.h>

#include <atomic>
#include <new>
#include <string_view>

#include "platform/out_of_memory.h"
#include "platform/output.h"

namespace velto::platform {

namespace {

// Written as bytes, also to a console (the message is ASCII): writing it as
// UTF-16, as other text goes to a console, would allocate, and memory is
// what is missing.
void write_message() {
  constexpr std::string_view message = "error: out of memory\n";
  HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  std::size_t written = 0;
  while (written < message.size()) {
    DWORD now = 0;
    if (!::WriteFile(handle, message.data() + written, static_cast<DWORD>(message.size() - written), &now,
                     nullptr) ||
        now == 0) {
      return;
    }
    written += now;
  }
}

}  // namespace

void out_of_memory_exit() {
  // Flushing to a console converts the text to UTF-16, which allocates; when
  // that fails too it comes back here, which then ends without flushing.
  static std::atomic_flag flushing = ATOMIC_FLAG_INIT;
  if (!flushing.test_and_set()) flush_stdout();
  write_message();
  ::ExitProcess(1);
}

void end_failed_allocations_cleanly() { std::set_new_handler(out_of_memory_exit); }

}  // namespace velto::platform
