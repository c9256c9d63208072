/*
 * Declares the handlers that save, remove and check the user's token.
 */
#pragma once

#include "cli/cli.h"

namespace velto::commands {

void login(Login command);
void logout(Logout command);
void whoami(Whoami command);

}  // namespace velto::commands
