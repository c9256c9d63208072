#include "commands/deploy.h"

#include "failure_exit.h"

namespace velto::commands {

void deploy(Deploy) { failure_exit("'deploy' is not implemented yet"); }

}  // namespace velto::commands
