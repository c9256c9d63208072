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
                                                .help = "Paste the token here instead of being prompted"};

void login(const cli::ParsedCommand& command);

}  // namespace velto::commands
