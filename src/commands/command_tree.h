#pragma once

#include "cli/command_table.h"

namespace velto::commands {

// Every command of the program with its handler, in the order help pages,
// man pages and completions list them.
const cli::CommandSpec& command_tree();

}  // namespace velto::commands
