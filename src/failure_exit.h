#pragma once

#include <string_view>

namespace velto {

// The one way a run gives up: "error: {message}" on standard error, status 1.
// Standard output is flushed first, so results already printed stay visible.
[[noreturn]] void failure_exit(std::string_view message);

}  // namespace velto
