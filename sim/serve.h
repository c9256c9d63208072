#pragma once

#include "accounts.h"
#include "options.h"
#include "state.h"

namespace velto::sim {

// Holds SIGINT and SIGTERM back so that one thread can wait for them; call
// first thing, before any thread exists, so that an early signal waits for
// the server instead of killing the process without saving.
void block_stop_signals();

// Listens, prints the base URL on standard output, serves until SIGINT or
// SIGTERM, then saves the state. Returns the process exit status.
int serve(const SimOptions& options, ProjectSets& states, const Accounts& accounts);

}  // namespace velto::sim
