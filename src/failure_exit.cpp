#include "failure_exit.h"

#include <string>

#include "platform/output.h"

namespace velto {

void failure_exit(std::string_view message) {
  platform::flush_stdout();
  std::string line = "error: ";
  line.append(message);
  line += '\n';
  platform::write_stderr(line);
  platform::exit_process(1);
}

}  // namespace velto
