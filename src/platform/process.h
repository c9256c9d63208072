#pragma once

namespace velto::platform {

// Puts the process into the state the program relies on (a closed output pipe
// ends the run); called first thing in main.
void prepare_process();

}  // namespace velto::platform
