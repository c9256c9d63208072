#include <windows.h>

#include "platform/output.h"
#include "platform/sleep.h"

namespace velto::platform {

void sleep_seconds(unsigned seconds) {
  flush_stdout();
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
}

}  // namespace velto::platform
