#pragma once

#include "model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto::sim {

// The log lines a deployment writes, each at a fixed time after its start.
// Derived only from the project and the deployment, so the log can be rebuilt
// after a restart without having been saved.
std::vector<LogLine> build_script(const Project& project, const Deployment& deployment);

// Runtime lines of a live version are numbered 1, 2, ... one per second
// after it went live (with a little jitter).
Millis runtime_line_time(const Project& project, Millis live_since_ms, std::int64_t number);
std::string runtime_line_text(const Project& project, Millis live_since_ms, std::int64_t number);

std::uint64_t stable_hash(std::string_view text);

}  // namespace velto::sim
