#include <time.h>

#include <cerrno>

#include "platform/output.h"
#include "platform/sleep.h"

namespace velto::platform {

void sleep_seconds(unsigned seconds) {
  flush_stdout();
  timespec remaining{static_cast<time_t>(seconds), 0};
  while (::nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
  }
}

}  // namespace velto::platform
