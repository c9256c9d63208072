#pragma once

#include <string>
#include <string_view>

namespace velto::platform {

// How a run gives up. Thrown where the failure is met and caught only in
// main, which flushes standard output (results already printed stay visible),
// writes `text` to standard error and ends with status 1. A caller that must
// undo its own work catches it and throws it on. Not a std::exception, so
// that no handler of those takes it for one of its own.
struct Failure {
  std::string text;
};

// "error: {message}" and then `trailing_lines` (complete lines: the debug
// trace's cause of a failure).
Failure failure(std::string_view message, std::string_view trailing_lines = {});

// Throws that failure.
[[noreturn]] void fail(std::string_view message, std::string_view trailing_lines = {});

// What main does with a Failure: standard output flushed, its text written,
// status 1.
[[noreturn]] void end_run(const Failure& failure);

}  // namespace velto::platform
