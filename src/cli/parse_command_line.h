#pragma once

#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/parsed_command.h"

namespace velto::cli {

// Reads the process's argument list (the first element is the invocation
// path) against `tree`. Help, version, a missing command and usage errors end
// the process here, with the page or report written and status 0 or 2.
ParsedCommand parse_command_line(const CommandSpec& tree,
                                  const std::vector<std::string>& arguments);

}  // namespace velto::cli
