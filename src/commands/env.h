/*
 * Declares the arguments and handlers of the `env` commands. Both changing handlers read the
 * project's whole list, edit it and write it back, then either request a deployment or print a
 * hint to run one.
 */
#pragma once

#include "cli/command_table.h"
#include "cli/parsed_command.h"

namespace velto::commands {

inline constexpr cli::ArgumentSpec pairs_argument = cli::required_positional(
    "pairs", "PAIRS",
    "The variables to set, each written KEY=value: the name before the first \"=\", the value all after it, "
    "unchanged (it may be empty or hold \"=\"). A name has letters, digits and underscores and does not start "
    "with a digit; spaces around it are dropped. A variable set again moves to the end of the list with its "
    "new value. When one pair is malformed, nothing is changed.",
    cli::Count::one_or_more);
inline constexpr cli::ArgumentSpec keys_argument = cli::required_positional(
    "keys", "KEYS",
    "The names of the variables to remove, matched exactly (letter case counts). A name the project does not "
    "have is no error.",
    cli::Count::one_or_more);

// `env unset --deploy` is listed without a description; both are read as one.
inline constexpr cli::ArgumentSpec set_deploy_flag{.id = "deploy",
                                                   .kind = cli::ArgumentKind::flag,
                                                   .long_name = "deploy",
                                                   .help = "Deploy afterwards so the change takes effect",
                                                   .manual = "velto starts a deployment once the variables "
                                                             "are saved, and does not wait for it."};
// Shares its id and long name with set_deploy_flag; the two belong to different commands, and each
// handler looks up its own.
inline constexpr cli::ArgumentSpec unset_deploy_flag{.id = "deploy",
                                                     .kind = cli::ArgumentKind::flag,
                                                     .long_name = "deploy",
                                                     .manual = "Deploy afterwards, so that the running project "
                                                               "no longer sees the removed variables. velto "
                                                               "starts the deployment and does not wait for it."};

// Prints "No variables set." when the read yields nothing, when the answer holds no list and when
// the list is empty.
void env_list(const cli::ParsedCommand& command);
// A malformed pair is reported only after the current list was read, but before anything is
// written, so the stored variables stay as they were.
void env_set(const cli::ParsedCommand& command);
// Prints "Removed." once the list is written back, without telling whether the names were in it.
void env_unset(const cli::ParsedCommand& command);

}  // namespace velto::commands
