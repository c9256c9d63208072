#pragma once

#include "cli/command_table.h"
#include "cli/parsed_command.h"

namespace velto::commands {

inline constexpr cli::ArgumentSpec pairs_argument{.id = "pairs",
                                                  .kind = cli::ArgumentKind::positional,
                                                  .placeholder = "PAIRS",
                                                  .value_type = cli::ValueType::text,
                                                  .count = cli::Count::one_or_more,
                                                  .requirement = cli::Requirement::required};

inline constexpr cli::ArgumentSpec keys_argument{.id = "keys",
                                                 .kind = cli::ArgumentKind::positional,
                                                 .placeholder = "KEYS",
                                                 .value_type = cli::ValueType::text,
                                                 .count = cli::Count::one_or_more,
                                                 .requirement = cli::Requirement::required};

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
