/*
 * Declares the command handlers together with the argument specs they read. A handler gets at an
 * argument by passing the same spec object its row lists: login gives token_option to
 * cli::optional_value, logs gives follow_flag to cli::present. The specs are inline constexpr, so
 * that the files including this header share one definition; lines_option() is a function because
 * its text is put together at run time. Each handler takes the parsed command and returns nothing,
 * so a failure has to leave by another way, as login does through platform::fail or a rethrown
 * exception.
 */
#pragma once

#include "cli/command_table.h"
#include "cli/parsed_command.h"

namespace velto::commands {

// Every command's handler, which command_tree.cpp names in its row, and
// beside it the arguments that row lists and the handler reads, each with
// its help text and its words for the manual page. Each handler is defined
// in the file named after its command (env_* in env.cpp).

// The project a command acts on, by name or slug; most commands take it.
inline constexpr cli::ArgumentSpec project_argument = cli::required_positional(
    "project", "PROJECT",
    "The project: its id, its slug (the first part of its address) or its name, as velto projects shows the "
    "last two. The slug and the name may be given in any letter case.");

// login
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
// Trims the token and checks its form before anything is saved, then saves it and tries it with a
// request for the account. When the service refuses it and no environment token is set, the
// earlier configuration is restored; the refusal is passed on either way. After any other error
// the new token stays saved.
void login(const cli::ParsedCommand& command);

// Clears the token in the saved configuration and leaves the token itself valid at the service.
void logout(const cli::ParsedCommand& command);
void whoami(const cli::ParsedCommand& command);
void projects(const cli::ParsedCommand& command);
void status(const cli::ParsedCommand& command);

// deploy
inline constexpr cli::ArgumentSpec no_wait_flag{.id = "no_wait",
                                                .kind = cli::ArgumentKind::flag,
                                                .long_name = "no-wait",
                                                .help = "Do not wait for the deployment to finish",
                                                .manual = "velto ends once the service has taken the request; "
                                                          "the exit status then does not tell how the "
                                                          "deployment ends."};
void deploy(const cli::ParsedCommand& command);

// logs
// Its help text is made from the log window's bounds.
cli::ArgumentSpec lines_option();
// The 3 seconds are written out in this text while the loop in logs waits for poll_interval, so a
// change to one needs the same change to the other.
inline constexpr cli::ArgumentSpec follow_flag{.id = "follow",
                                               .kind = cli::ArgumentKind::flag,
                                               .short_name = U'f',
                                               .long_name = "follow",
                                               .help = "Keep watching for new lines",
                                               .manual = "velto asks for the log again every 3 seconds and "
                                                         "prints only the lines it has not shown, until you "
                                                         "interrupt it (Ctrl-C) or a request fails."};
// Resolves the project once and builds one request path, which each poll then repeats. Without
// follow_flag it returns after the first response.
void logs(const cli::ParsedCommand& command);

// env list, env set, env unset
inline constexpr cli::ArgumentSpec pairs_argument = cli::required_positional(
    "pairs", "PAIRS",
    "The variables to set, each written KEY=value: the name before the first \"=\", the value all after it, "
    "unchanged (it may be empty or hold \"=\"). A name has letters, digits and underscores and does not start "
    "with a digit; spaces around it are dropped. A variable set again moves to the end of the list with its "
    "new value. When one pair is malformed, nothing is changed.",
    cli::Count::one_or_more);
// removal() takes the keys over without trimming or checking them as names, and EnvEdit::keeps
// compares them whole: "path" does not remove PATH, and an entry whose key would be refused by
// parse_assignment can still be removed.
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
// Has the same id and long name as set_deploy_flag but sets no .help, so its whole description has
// to stand in .manual.
inline constexpr cli::ArgumentSpec unset_deploy_flag{.id = "deploy",
                                                     .kind = cli::ArgumentKind::flag,
                                                     .long_name = "deploy",
                                                     .manual = "Deploy afterwards, so that the running project "
                                                               "no longer sees the removed variables. velto "
                                                               "starts the deployment and does not wait for it."};
void env_list(const cli::ParsedCommand& command);
void env_set(const cli::ParsedCommand& command);
void env_unset(const cli::ParsedCommand& command);

}  // namespace velto::commands
