#pragma once

#include "cli/command_table.h"
#include "cli/parsed_command.h"

namespace velto::commands {

inline constexpr cli::ArgumentSpec pairs_argument =
    cli::required_positional("pairs", "PAIRS", cli::Count::one_or_more);
inline constexpr cli::ArgumentSpec keys_argument =
    cli::required_positional("keys", "KEYS", cli::Count::one_or_more);

// `env unset --deploy` is listed without a description; both are read as one.
inline constexpr cli::ArgumentSpec set_deploy_flag{.id = "deploy",
                                                   .kind = cli::ArgumentKind::flag,
                                                   .long_name = "deploy",
                                                   .help = "Deploy afterwards so the change takes effect"};
inline constexpr cli::ArgumentSpec unset_deploy_flag{.id = "deploy",
                                                     .kind = cli::ArgumentKind::flag,
                                                     .long_name = "deploy"};

void env_list(const cli::ParsedCommand& command);
void env_set(const cli::ParsedCommand& command);
void env_unset(const cli::ParsedCommand& command);

}  // namespace velto::commands
