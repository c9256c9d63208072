#include <gtest/gtest.h>

#include "support/run_velto.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

struct Report {
  std::vector<std::string> arguments;
  std::string err;
  const char* not_under_wine = nullptr;  // why the case cannot hold for velto.exe under wine
};

void PrintTo(const Report& c, std::ostream* os) { *os << ::testing::PrintToString(c.arguments); }

class CliUsageError : public ::testing::TestWithParam<Report> {};

TEST_P(CliUsageError, IsReportedOnStandardErrorWithStatus2) {
  if (program_is_windows() && GetParam().not_under_wine != nullptr) GTEST_SKIP() << GetParam().not_under_wine;
  RunResult r = run_velto(GetParam().arguments);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, with_usage_name(GetParam().err));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsageError,
    ::testing::Values(
        Report{{"deplyo", "app"}, R"(error: unrecognized subcommand 'deplyo'

  tip: a similar subcommand exists: 'deploy'

Usage: velto <COMMAND>

For more information, try '--help'.
)"},
        Report{{"log", "app"}, R"(error: unrecognized subcommand 'log'

  tip: some similar subcommands exist: 'logout', 'login', 'logs'

Usage: velto <COMMAND>

For more information, try '--help'.
)"},
        Report{{"env", "remove", "app"}, R"(error: unrecognized subcommand 'remove'

Usage: velto env <COMMAND>

For more information, try '--help'.
)"},
        Report{{"help", "env", "lis"}, R"(error: unrecognized subcommand 'lis'

  tip: a similar subcommand exists: 'list'

Usage: velto env <COMMAND>

For more information, try '--help'.
)"},
        Report{{"status", "app", "-x"}, R"(error: unexpected argument '-x' found

  tip: to pass '-x' as a value, use '-- -x'

Usage: velto status <PROJECT>

For more information, try '--help'.
)"},
        Report{{"logs", "app", "--folow"}, R"(error: unexpected argument '--folow' found

  tip: a similar argument exists: '--follow'

Usage: velto logs [OPTIONS] <PROJECT>

For more information, try '--help'.
)"},
        Report{{"--no-wait", "deploy", "app"}, R"(error: unexpected argument '--no-wait' found

  tip: 'deploy --no-wait' exists

Usage: velto <COMMAND>

For more information, try '--help'.
)"},
        Report{{"status", "a", "b"}, R"(error: unexpected argument 'b' found

Usage: velto status <PROJECT>

For more information, try '--help'.
)"},
        Report{{"--", "logs", "app"}, R"(error: unexpected argument 'logs' found

  tip: subcommand 'logs' exists; to use it, remove the '--' before it

Usage: velto <COMMAND>

For more information, try '--help'.
)"},
        Report{{"deploy"}, R"(error: the following required arguments were not provided:
  <PROJECT>

Usage: velto deploy <PROJECT>

For more information, try '--help'.
)"},
        Report{{"logs", "-f", "--lines", "5"}, R"(error: the following required arguments were not provided:
  <PROJECT>

Usage: velto logs --follow --lines <LINES> <PROJECT>

For more information, try '--help'.
)"},
        Report{{"env", "set", "app"}, R"(error: the following required arguments were not provided:
  <PAIRS>...

Usage: velto env set <PROJECT> <PAIRS>...

For more information, try '--help'.
)"},
        Report{{"env", "unset", "--deploy"}, R"(error: the following required arguments were not provided:
  <PROJECT>
  <KEYS>...

Usage: velto env unset --deploy <PROJECT> <KEYS>...

For more information, try '--help'.
)"},
        Report{{"login", "--token"}, R"(error: a value is required for '--token <TOKEN>' but none was supplied

For more information, try '--help'.
)"},
        Report{{"logs", "app", "--lines=-5"}, R"(error: invalid value '-5' for '--lines <LINES>': -5 is not in 0..=4294967295

For more information, try '--help'.
)"},
        Report{{"logs", "app", "--lines", "4294967296"}, R"(error: invalid value '4294967296' for '--lines <LINES>': 4294967296 is not in 0..=4294967295

For more information, try '--help'.
)"},
        Report{{"logs", "app", "-l", "ten"}, R"(error: invalid value 'ten' for '--lines <LINES>': invalid digit found in string

For more information, try '--help'.
)"},
        Report{{"logs", "app", "--lines="}, R"(error: invalid value '' for '--lines <LINES>': cannot parse integer from empty string

For more information, try '--help'.
)"},
        Report{{"logs", "app", "-l", "99999999999999999999"}, R"(error: invalid value '99999999999999999999' for '--lines <LINES>': number too large to fit in target type

For more information, try '--help'.
)"},
        Report{{"logs", "app", "--follow", "--follow"}, R"(error: the argument '--follow' cannot be used multiple times

Usage: velto logs [OPTIONS] <PROJECT>

For more information, try '--help'.
)"},
        Report{{"deploy", "app", "--no-wait=1"}, R"(error: unexpected value '1' for '--no-wait' found; no more were expected

Usage: velto deploy [OPTIONS] <PROJECT>

For more information, try '--help'.
)"},
        Report{{"env", "list", "caf\xe9"}, R"(error: invalid UTF-8 was detected in one or more arguments

Usage: velto env list <PROJECT>

For more information, try '--help'.
)",
               "a Windows command line is UTF-16: wine cannot hand velto.exe an argument that is not UTF-8"}));

TEST(CliUsageError, UsageLineNamesTheInvocation) {
  RunOptions options;
  options.argv0 = "./velto-dev";
  RunResult r = run_velto({"status"}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "error: the following required arguments were not provided:\n  <PROJECT>\n\n"
            "Usage: velto-dev status <PROJECT>\n\nFor more information, try '--help'.\n");
}

}  // namespace
}  // namespace velto::test
