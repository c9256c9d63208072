#pragma once

#include "cli/cli.h"

namespace velto::commands {

void projects(Projects command);
void status(Status command);

}  // namespace velto::commands
