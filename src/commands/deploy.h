/*
 * Declares the `deploy` handler and the flag that makes it return without waiting.
 */
#pragma once

#include "cli/command_table.h"
#include "cli/parsed_command.h"

namespace velto::commands {

inline constexpr cli::ArgumentSpec no_wait_flag{.id = "no_wait",
                                                .kind = cli::ArgumentKind::flag,
                                                .long_name = "no-wait",
                                                .help = "Do not wait for the deployment to finish",
                                                .manual = "velto ends once the service has taken the request; "
                                                          "the exit status then does not tell how the "
                                                          "deployment ends."};

// Returns right after the request when no_wait_flag is present; otherwise it returns on status
// "deployed" and throws platform::Failure on "failed".
void deploy(const cli::ParsedCommand& command);

}  // namespace velto::commands
