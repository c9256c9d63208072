#include "cli/command_table.h"

namespace velto::cli {

ArgumentSpec help_flag() {
  return {.id = "help", .kind = ArgumentKind::help, .short_name = U'h', .long_name = "help",
          .help = "Print help"};
}

ArgumentSpec version_flag() {
  return {.id = "version", .kind = ArgumentKind::version, .short_name = U'V',
          .long_name = "version", .help = "Print version"};
}

CommandSpec help_command() {
  return {.name = "help",
          .description = "Print this message or the help of the given subcommand(s)",
          .arguments = {{.id = "command",
                         .kind = ArgumentKind::positional,
                         .placeholder = "COMMAND",
                         .value_type = ValueType::text,
                         .count = Count::zero_or_more,
                         .help = "Print help for the subcommand(s)"}},
          .is_help = true};
}

}  // namespace velto::cli
