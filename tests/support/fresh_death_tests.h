#pragma once

#include <gtest/gtest.h>

#include <string>

namespace velto::test {

// While it lives, a death test runs in this program started afresh rather
// than in a forked copy of it: a copy can hang on an allocator lock that one
// of the parent's threads (AddressSanitizer's, say) held at the fork.
class FreshDeathTests {
 public:
  FreshDeathTests() : before_(GTEST_FLAG_GET(death_test_style)) { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  ~FreshDeathTests() { GTEST_FLAG_SET(death_test_style, before_); }
  FreshDeathTests(const FreshDeathTests&) = delete;
  FreshDeathTests& operator=(const FreshDeathTests&) = delete;

 private:
  std::string before_;
};

}  // namespace velto::test
