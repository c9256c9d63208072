/*
 * Makes the built-in arguments and the rows for commands and for `help`. Both kinds of row start
 * from CommandSpec's private default constructor, which is open to these functions as friends.
 */
#include "cli/command_table.h"

#include <utility>

namespace velto::cli {

ArgumentSpec help_flag() {
  return {.id = "help", .kind = ArgumentKind::help, .short_name = U'h', .long_name = "help",
          .help = "Print help",
          .manual = "Shows the help page of this command on standard output, even when required arguments "
                    "are missing; nothing is sent."};
}

ArgumentSpec version_flag() {
  return {.id = "version", .kind = ArgumentKind::version, .short_name = U'V',
          .long_name = "version", .help = "Print version",
          .manual = "The program's name and version, on standard output."};
}

// Has no handler, so `run` stays null and `is_help` marks the row instead: code that runs rows
// must test for it first. The row also gets no help flag, as it isn't made through `command`.
CommandSpec help_command() {
  CommandSpec row;
  row.name = "help";
  row.description = "Print this message or the help of the given subcommand(s)";
  row.arguments = {{.id = "command",
                    .kind = ArgumentKind::positional,
                    .placeholder = "COMMAND",
                    .value_type = ValueType::text,
                    .count = Count::zero_or_more,
                    .help = "Print help for the subcommand(s)",
                    .manual = "Name the commands whose page to show, as in velto help env set; "
                              "with none, the page of this level."}};
  row.is_help = true;
  return row;
}

CommandSpec command(std::string_view name, std::string_view description, Handler handler,
                    std::vector<ArgumentSpec> arguments) {
  CommandSpec row;
  row.name = name;
  row.description = description;
  row.arguments = std::move(arguments);
  // Added after the caller's arguments because their order is that of the help page.
  row.arguments.push_back(help_flag());
  // Never null, since a Handler can only be made from a function.
  row.run = handler.run;
  return row;
}

}  // namespace velto::cli
