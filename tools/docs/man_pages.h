#pragma once

#include <string>

namespace velto::docs {

// velto(1), from the command table.
std::string velto_man_page();

// velto-sim(1), from the simulator's option table.
std::string sim_man_page();

}  // namespace velto::docs
