#pragma once

#include <chrono>

namespace velto::platform {

// Waits `wait`, after putting what standard output holds on its reader:
// a line already written never waits with the program.
void sleep_for(std::chrono::milliseconds wait);

}  // namespace velto::platform
