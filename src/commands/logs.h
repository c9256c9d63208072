#pragma once

#include "cli/cli.h"

namespace velto::commands {

void logs(Logs command);

}  // namespace velto::commands
