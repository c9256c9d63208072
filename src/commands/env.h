#pragma once

#include "cli/cli.h"

namespace velto::commands {

void env(Env command);

}  // namespace velto::commands
