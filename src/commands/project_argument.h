#pragma once

#include "cli/command_table.h"

namespace velto::commands {

// The project a command acts on, by name or slug.
inline constexpr cli::ArgumentSpec project_argument = cli::required_positional("project", "PROJECT");

}  // namespace velto::commands
