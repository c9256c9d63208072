/*
 * Joins the error line and the trailing lines into one text, so standard error gets them in a
 * single write before the process exits.
 */
#include "failure_exit.h"

#include <string>

#include "platform/output.h"

namespace velto {

void failure_exit(std::string_view message) { failure_exit(message, {}); }

void failure_exit(std::string_view message, std::string_view trailing_lines) {
  platform::flush_stdout();
  std::string text = "error: ";
  text.append(message);
  text += '\n';
  text.append(trailing_lines);
  platform::write_stderr(text);
  platform::exit_process(1);
}

}  // namespace velto
