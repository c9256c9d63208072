#pragma once

#include <functional>
#include <string>

namespace velto::test {

struct ChildResult {
  int status = -1;   // exit status, or 128 + signal number
  std::string out;   // standard output
  std::string err;   // standard error
};

// Runs `body` in a forked copy of this process and captures what it writes;
// for code that ends the process. The child ends with status 0 when `body`
// returns. Killed after hang_limit.
ChildResult run_in_child(const std::function<void()>& body);

}  // namespace velto::test
