#include "commands/logs.h"

#include "failure_exit.h"

namespace velto::commands {

void logs(Logs) { failure_exit("'logs' is not implemented yet"); }

}  // namespace velto::commands
