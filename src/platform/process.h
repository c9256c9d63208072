#pragma once

namespace velto::platform {

// The start and the end of the process. Defined beside the output (in
// output_posix.cpp and output_windows.cpp), whose buffer the end flushes.

// Puts the process into the state the program relies on (a closed output pipe
// ends the run; no core file, which could hold the token); called first
// thing in main.
void prepare_process();

// Flushes standard output and ends the process.
[[noreturn]] void exit_process(int status);

}  // namespace velto::platform
