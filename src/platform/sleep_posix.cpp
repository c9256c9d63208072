/*
 * Flushes standard output, then sleeps for the whole wait even if signals interrupt it.
 */
#include <time.h>

#include <cerrno>

#include "platform/output.h"
#include "platform/sleep.h"

namespace velto::platform {

void sleep_for(std::chrono::milliseconds wait) {
  flush_stdout();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds);
  timespec remaining{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
  // nanosleep writes the unslept time back into `remaining`, so a retry after EINTR waits only for
  // the rest.
  while (::nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
  }
}

}  // namespace velto::platform
