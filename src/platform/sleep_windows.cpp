/*
 * Flushes standard output, then suspends the calling thread for the given milliseconds.
 */
#include <windows.h>

#include "platform/output.h"
#include "platform/sleep.h"

namespace velto::platform {

void sleep_for(std::chrono::milliseconds wait) {
  flush_stdout();
  ::Sleep(static_cast<DWORD>(wait.count()));
}

}  // namespace velto::platform
