/*
 * Declares the login handler and the one option it reads. A value given with the option replaces
 * the hidden prompt, and both ways then pass through the same trimming and form checks.
 */
#pragma once

#include "cli/command_table.h"
#include "cli/parsed_command.h"

namespace velto::commands {

inline constexpr cli::ArgumentSpec token_option{.id = "token",
                                                .kind = cli::ArgumentKind::option,
                                                .long_name = "token",
                                                .placeholder = "TOKEN",
                                                .value_type = cli::ValueType::text,
                                                .count = cli::Count::one,
                                                .help = "Paste the token here instead of being prompted",
                                                .manual = "Other users of this machine may then see the token "
                                                          "in the list of processes, and it may stay in your "
                                                          "shell's history; without this option velto asks "
                                                          "for it and shows nothing of what you type."};

// The token is written to the configuration before it is tried, and a refusal by the service puts
// the earlier configuration back unless the environment supplies a token.
void login(const cli::ParsedCommand& command);

}  // namespace velto::commands
