#pragma once

namespace velto::commands {

// How long `deploy` waits before each look at the deployment, and
// `logs --follow` after each look at the log.
inline constexpr unsigned poll_interval_seconds = 3;

}  // namespace velto::commands
