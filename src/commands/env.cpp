#include "commands/env.h"

#include "failure_exit.h"

namespace velto::commands {

void env(Env) { failure_exit("'env' is not implemented yet"); }

}  // namespace velto::commands
