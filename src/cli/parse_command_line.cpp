// Placeholder until the parser is built.
#include "cli/parse_command_line.h"

#include "platform/output.h"

namespace velto {

Cli parse_command_line(const std::vector<std::string>&) {
  platform::write_stderr("error: the command line parser is not implemented yet\n");
  platform::exit_process(2);
}

}  // namespace velto
