#pragma once

#include <string>
#include <string_view>

namespace velto::platform {

// How a run gives up: thrown where the failure is met, through every caller
// (which may undo its own work and throw it on), to main, which writes it
// once and ends the run with status 1. `text` is what goes to standard error
// once standard output, so that results already printed stay visible, is
// flushed. No std::exception, so that no handler of those can take it for
// one of its own.
struct Failure {
  std::string text;
};

// "error: {message}" and then `trailing_lines` (complete lines: the debug
// trace's cause of a failure).
Failure failure(std::string_view message, std::string_view trailing_lines = {});

// Ends the run with that failure: throws it.
[[noreturn]] void failure_exit(std::string_view message, std::string_view trailing_lines = {});

// What main does with a Failure: standard output flushed, its text written,
// status 1.
[[noreturn]] void end_run(const Failure& failure);

}  // namespace velto::platform
