/*
 * Checks that usage_name_from takes the last component of the first argument, passing over a
 * trailing slash or "/.", and answers "velto" where that leaves no usable name: an empty list or
 * path, "/", ".", "bin/.." or a component that is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include "cli/usage.h"

namespace velto::cli {
namespace {

struct Invocation {
  std::string path;
  std::string name;
};

void PrintTo(const Invocation& c, std::ostream* os) { *os << ::testing::PrintToString(c.path); }

class UsageName : public ::testing::TestWithParam<Invocation> {};

TEST_P(UsageName, IsTheLastPathComponent) {
  // The second argument, "status", has no part in the expected name.
  EXPECT_EQ(usage_name_from({GetParam().path, "status"}), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Usage, UsageName,
    ::testing::Values(Invocation{"velto", "velto"}, Invocation{"/usr/bin/velto", "velto"},
                      Invocation{"./bin/velto.exe", "velto.exe"},
                      Invocation{"/opt/my tools/v\xc3\xa9lto", "v\xc3\xa9lto"},
                      Invocation{"bin/velto/", "velto"}, Invocation{"bin/velto/.", "velto"},
                      Invocation{"a//b", "b"}, Invocation{".velto", ".velto"},
                      Invocation{"", "velto"}, Invocation{"/", "velto"}, Invocation{".", "velto"},
                      Invocation{"bin/..", "velto"}, Invocation{"/bin/v\xff", "velto"}));

TEST(UsageName, EmptyArgumentListFallsBack) { EXPECT_EQ(usage_name_from({}), "velto"); }

}  // namespace
}  // namespace velto::cli
