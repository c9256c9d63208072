#pragma once

#include "model.h"

#include <string>
#include <vector>

namespace velto::sim {

inline constexpr const char* state_format_name = "velto-sim-state";
inline constexpr int state_format_version = 1;

// The state file's text. Written directly rather than through JSON values:
// with 100000 projects that is several times faster, and it runs under the
// state lock after every change.
std::string state_text(const std::vector<Project>& projects);

}  // namespace velto::sim
