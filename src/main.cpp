#include "cli/parse_command_line.h"
#include "cli/parsed_command.h"
#include "commands/command_tree.h"
#include "platform/arguments.h"
#include "platform/output.h"

int main(int argc, char** argv) {
  velto::platform::prepare_process();
  const velto::cli::ParsedCommand command = velto::parse_command_line(
      velto::commands::command_tree(), velto::platform::process_arguments(argc, argv));
  command.command->run(command);
  velto::platform::exit_process(0);
}
