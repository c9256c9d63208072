#pragma once

#include "accounts.h"
#include "options.h"
#include "state.h"

namespace velto::sim {

// Listens, prints the base URL on standard output, serves until SIGINT or
// SIGTERM, then saves the state. Returns the process exit status.
int serve(const SimOptions& options, ProjectSets& states, const Accounts& accounts);

}  // namespace velto::sim
