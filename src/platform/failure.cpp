/*
 * Builds the error text when a failure is thrown, and prints it unchanged when the run ends.
 */
#include "platform/failure.h"

#include <utility>

#include "platform/output.h"
#include "platform/process.h"

namespace velto::platform {

Failure failure(std::string_view message, std::string_view trailing_lines) {
  std::string text = "error: ";
  text.append(message);
  text += '\n';
  // Added as it stands, so it must bring its own line feed: "x" and "y\n" give "error: x\ny\n".
  text.append(trailing_lines);
  return Failure{std::move(text)};
}

void fail(std::string_view message, std::string_view trailing_lines) {
  throw failure(message, trailing_lines);
}

void end_run(const Failure& failure) {
  flush_stdout();
  write_stderr(failure.text);
  exit_process(1);
}

}  // namespace velto::platform
