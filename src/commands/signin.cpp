#include "commands/signin.h"

#include "failure_exit.h"

namespace velto::commands {

void login(Login) { failure_exit("'login' is not implemented yet"); }
void logout(Logout) { failure_exit("'logout' is not implemented yet"); }
void whoami(Whoami) { failure_exit("'whoami' is not implemented yet"); }

}  // namespace velto::commands
