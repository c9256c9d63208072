#include "commands/projects.h"

#include "failure_exit.h"

namespace velto::commands {

void projects(Projects) { failure_exit("'projects' is not implemented yet"); }
void status(Status) { failure_exit("'status' is not implemented yet"); }

}  // namespace velto::commands
