#include <windows.h>

#include "platform/sleep.h"

namespace velto::platform {

void sleep_seconds(unsigned seconds) { ::Sleep(static_cast<DWORD>(seconds) * 1000); }

}  // namespace velto::platform
