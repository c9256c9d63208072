/*
 * Flushes standard output, writes the failure to standard error and then ends the process, in that
 * order.
 */
#include "platform/failure_exit.h"

#include <string>

#include "platform/output.h"
#include "platform/process.h"

namespace velto::platform {

void failure_exit(std::string_view message) { failure_exit(message, {}); }

void failure_exit(std::string_view message, std::string_view trailing_lines) {
  flush_stdout();
  // Assembled whole first, so that it goes out in one write_stderr call.
  std::string text = "error: ";
  text.append(message);
  text += '\n';
  text.append(trailing_lines);
  write_stderr(text);
  exit_process(1);
}

}  // namespace velto::platform
