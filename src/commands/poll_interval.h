#pragma once

#include <chrono>

namespace velto::commands {

// How long `deploy` waits before each look at the deployment, and
// `logs --follow` after each look at the log. The test build
// `velto-short-polls` compiles in a shorter one, for the tests that only
// need a poll to happen; the released program never has the definition.
#ifdef VELTO_POLL_INTERVAL_MS
inline constexpr std::chrono::milliseconds poll_interval{VELTO_POLL_INTERVAL_MS};
#else
inline constexpr std::chrono::milliseconds poll_interval = std::chrono::seconds(3);
#endif

}  // namespace velto::commands
