#pragma once

#include <string_view>

namespace velto::platform {

// The one way a run gives up: "error: {message}" on standard error, status 1.
// Standard output is flushed first, so results already printed stay visible.
[[noreturn]] void failure_exit(std::string_view message);

// The same, then `trailing_lines` (complete lines) after the message: the
// debug trace's cause of a failure.
[[noreturn]] void failure_exit(std::string_view message, std::string_view trailing_lines);

}  // namespace velto::platform
