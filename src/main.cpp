#include <new>

#include "cli/parse_command_line.h"
#include "cli/parsed_command.h"
#include "commands/command_tree.h"
#include "platform/arguments.h"
#include "platform/failure.h"
#include "platform/out_of_memory.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  velto::platform::prepare_process();
  // A failure is written here, once, wherever it was met. A failed
  // allocation ends the run where it fails (prepare_process); the second
  // handler is for a std::bad_alloc thrown before any memory is asked for: a
  // size the standard allocators refuse by their own check. Every other
  // exception stays uncaught.
  try {
    const velto::cli::ParsedCommand command = velto::cli::parse_command_line(
        velto::commands::command_tree(), velto::platform::process_arguments(argc, argv));
    command.command->run(command);
  } catch (const velto::platform::Failure& failure) {
    velto::platform::end_run(failure);
  } catch (const std::bad_alloc&) {
    velto::platform::out_of_memory_exit();
  }
  velto::platform::exit_process(0);
}
