#pragma once

// The released program's pause between polls, as the tests that prove it
// may observe it: from one request's arrival at the test's server (stamped
// before it is answered) to the next one's. A pause never ends early, so a
// busy machine can only make the gap longer; the bound leaves out one
// Windows timer tick (15.6 ms), by which a Windows wait may end early.

#include <chrono>

namespace velto::test {

inline constexpr std::chrono::milliseconds least_released_pause{3000 - 16};

}  // namespace velto::test
