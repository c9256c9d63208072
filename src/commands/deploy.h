#pragma once

#include "cli/cli.h"

namespace velto::commands {

void deploy(Deploy command);

}  // namespace velto::commands
