#pragma once

namespace velto::platform {

// Waits `seconds`, after putting what standard output holds on its reader:
// a line already written never waits with the program.
void sleep_seconds(unsigned seconds);

}  // namespace velto::platform
