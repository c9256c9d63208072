#pragma once

#include <string>

#include "api/json.h"
#include "cli/parsed_command.h"

namespace velto::commands {

void whoami(const cli::ParsedCommand& command);

// "{name} <{email}>" and a line break, as standard output shows them; login
// prints it too.
std::string account_line(const Json& account);

}  // namespace velto::commands
