#pragma once

#include "model.h"

#include <cstddef>
#include <vector>

namespace velto::sim {

// The demo account's projects: several types and states, non-ASCII names,
// a name longer than a table column and one project whose builds fail.
std::vector<Project> demo_projects(Millis now, Millis step_ms);

// `count` plain projects for trying large lists, ids prj_gen000001 upwards.
std::vector<Project> generated_projects(std::size_t count, Millis now, Millis step_ms);

}  // namespace velto::sim
