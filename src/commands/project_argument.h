#pragma once

#include "cli/command_table.h"

namespace velto::commands {

// The project a command acts on, by name or slug.
inline constexpr cli::ArgumentSpec project_argument = cli::required_positional(
    "project", "PROJECT",
    "The project: its id, its slug (the first part of its address) or its name, as velto projects shows the "
    "last two. The slug and the name may be given in any letter case.");

}  // namespace velto::commands
