/*
 * Declares the handler that prints the project list as a table.
 */
#pragma once

#include "cli/parsed_command.h"

namespace velto::commands {

void projects(const cli::ParsedCommand& command);

}  // namespace velto::commands
