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

// GCC's AddressSanitizer has no fork handlers: a forked copy of a test that
// runs server threads can hang on an allocator lock that one of them held at
// the fork. Such tests skip themselves in sanitized builds, where the
// black-box tests cover the same failures through the real binary.
#if defined(__SANITIZE_ADDRESS__)
#define VELTO_SKIP_FORK_UNDER_SANITIZER() GTEST_SKIP() << "forked child under AddressSanitizer"
#else
#define VELTO_SKIP_FORK_UNDER_SANITIZER() static_cast<void>(0)
#endif

namespace velto::test {

}  // namespace velto::test
