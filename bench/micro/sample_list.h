#pragma once

#include <cstddef>
#include <string>

namespace velto::bench {

// A project list body as the service sends it for `count` projects: names
// in four scripts, as the simulator's generated projects have them.
std::string project_list_body(std::size_t count);

// The name of the project at `index` (from 0) in that list.
std::string project_name(std::size_t index);

}  // namespace velto::bench
