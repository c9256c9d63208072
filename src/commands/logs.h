/*
 * Declares what the command line needs for the logs command: its two options and the handler that
 * runs it.
 */
#pragma once

#include "cli/command_table.h"
#include "cli/parsed_command.h"

namespace velto::commands {

// Its help text is made from the log window's bounds.
cli::ArgumentSpec lines_option();

// The 3 seconds in the manual text are written out by hand, so they must change together with
// poll_interval, whose default is the same 3 seconds.
inline constexpr cli::ArgumentSpec follow_flag{.id = "follow",
                                               .kind = cli::ArgumentKind::flag,
                                               .short_name = U'f',
                                               .long_name = "follow",
                                               .help = "Keep watching for new lines",
                                               .manual = "velto asks for the log again every 3 seconds and "
                                                         "prints only the lines it has not shown, until you "
                                                         "interrupt it (Ctrl-C) or a request fails."};

void logs(const cli::ParsedCommand& command);

}  // namespace velto::commands
