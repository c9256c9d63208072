#pragma once

#include <string>
#include <vector>

#include "cli/cli.h"

namespace velto {

// Reads the process's argument list (the first element is the invocation
// path). Help, version, a missing command and usage errors end the process
// here, with the page or report written and status 0 or 2.
Cli parse_command_line(const std::vector<std::string>& arguments);

}  // namespace velto
