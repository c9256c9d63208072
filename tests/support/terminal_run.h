#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/program_under_test.h"

namespace velto::test {

enum class TerminalOn { standard_output, standard_error };

struct TerminalRun {
  int status = -1;
  std::string terminal;  // what went to the terminal
  std::string piped;     // what went to the other stream, a pipe
};

// Runs the program under test with one output stream on a pseudo-terminal
// (in raw mode, so the bytes arrive unchanged) and the other on a pipe.
TerminalRun run_on_terminal(const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment,
                            TerminalOn which, ProgramBuild build = ProgramBuild::release);

}  // namespace velto::test
