/*
 * Checks when velto colours its output, by running it under chosen environment variables with its
 * streams on pipes or on a terminal. Each rule is tried on a help page, which goes to standard
 * output, and on the report of a misspelled command, which goes to standard error. Pipes and
 * terminals have separate tables because the same variables lead to different results there. The
 * last test mixes the two, to show that one stream's terminal does not colour the other.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/run_velto.h"
#include "support/program_under_test.h"
#include "support/terminal_run.h"

namespace velto::test {
namespace {

// The start of an ANSI style sequence. Finding it anywhere in piped output is taken as proof of
// colour.
const std::string escape = "\x1b[";

struct Rule {
  std::string name;
  std::map<std::string, std::string> environment;
  // The result expected of both the page and the report.
  bool coloured;
};

void PrintTo(const Rule& c, std::ostream* os) { *os << c.name; }

// Output that goes into a pipe: only CLICOLOR_FORCE turns colour on, and
// NO_COLOR beats it.
class CliPipedColour : public ::testing::TestWithParam<Rule> {};

TEST_P(CliPipedColour, FollowsTheEnvironment) {
  RunOptions options;
  options.environment = GetParam().environment;
  RunResult page = run_velto({"logs", "--help"}, options);
  RunResult report = run_velto({"deplyo"}, options);
  EXPECT_EQ(page.out.find(escape) != std::string::npos, GetParam().coloured) << page.out;
  EXPECT_EQ(report.err.find(escape) != std::string::npos, GetParam().coloured) << report.err;
}

// A variable set to an empty value counts as not set: an empty CLICOLOR_FORCE forces nothing, and
// an empty NO_COLOR does not stop a force.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliPipedColour,
    ::testing::Values(Rule{"nothing", {}, false},
                      Rule{"term", {{"TERM", "xterm-256color"}, {"CLICOLOR", "1"}}, false},
                      Rule{"force", {{"CLICOLOR_FORCE", "1"}}, true},
                      Rule{"force_empty", {{"CLICOLOR_FORCE", ""}}, false},
                      Rule{"no_color_wins", {{"NO_COLOR", "1"}, {"CLICOLOR_FORCE", "1"}}, false},
                      Rule{"empty_no_color", {{"NO_COLOR", ""}, {"CLICOLOR_FORCE", "1"}}, true}),
    [](const auto& info) { return info.param.name; });

TEST(CliPipedColour, ForcedReportIsColouredByRole) {
  RunOptions options;
  options.environment = {{"CLICOLOR_FORCE", "1"}};
  RunResult r = run_velto({"deplyo", "app"}, options);
  // The whole text is compared, so each style must also end where its role ends. The error label
  // is bold red (1, 31), what the user typed yellow (33), suggestions green (32), and the usage
  // heading bold and underlined (1, 4).
  EXPECT_EQ(r.err,
            "\x1b[1m\x1b[31merror:\x1b[0m unrecognized subcommand '\x1b[33mdeplyo\x1b[0m'\n\n"
            "  \x1b[32mtip:\x1b[0m a similar subcommand exists: '\x1b[32mdeploy\x1b[0m'\n\n"
            "\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1m" + program_usage_name() + "\x1b[0m <COMMAND>\n\n"
            "For more information, try '\x1b[1m--help\x1b[0m'.\n");
}

using TerminalRule = Rule;

class CliTerminalColour : public ::testing::TestWithParam<TerminalRule> {};

TEST_P(CliTerminalColour, FollowsTheEnvironment) {
  if (program_is_windows()) {
    GTEST_SKIP() << "wine's console may end before it writes a program's output to the terminal: seen once "
                    "on a loaded machine, where nothing at all arrived, not even the console's own sequences";
  }
  TerminalRun page = run_on_terminal({"--help"}, GetParam().environment, TerminalOn::standard_output);
  EXPECT_EQ(page.status, 0);
  EXPECT_EQ(program_shows_styles(page.terminal), GetParam().coloured) << page.terminal;
  TerminalRun report = run_on_terminal({"deplyo"}, GetParam().environment, TerminalOn::standard_error);
  EXPECT_EQ(report.status, 2);
  EXPECT_EQ(program_shows_styles(report.terminal), GetParam().coloured) << report.terminal;
}

// A terminal is coloured by default, even without TERM. TERM=dumb turns that off, but CLICOLOR=1
// or CI turns it on again. CLICOLOR=0 beats CI, as the last case shows, and NO_COLOR turns colour
// off on an ordinary terminal.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliTerminalColour,
    ::testing::Values(TerminalRule{"no_term", {}, true},
                      TerminalRule{"term", {{"TERM", "xterm"}}, true},
                      TerminalRule{"no_color", {{"NO_COLOR", "1"}, {"TERM", "xterm"}}, false},
                      TerminalRule{"clicolor_0", {{"CLICOLOR", "0"}, {"TERM", "xterm"}}, false},
                      TerminalRule{"dumb", {{"TERM", "dumb"}}, false},
                      TerminalRule{"dumb_clicolor", {{"TERM", "dumb"}, {"CLICOLOR", "1"}}, true},
                      TerminalRule{"dumb_ci", {{"TERM", "dumb"}, {"CI", "true"}}, true},
                      TerminalRule{"dumb_clicolor_0", {{"TERM", "dumb"}, {"CLICOLOR", "0"}, {"CI", "1"}}, false}),
    [](const auto& info) { return info.param.name; });

// Colour is decided for each stream by itself.
TEST(CliTerminalColour, OnlyTheTerminalStreamIsColoured) {
  // The report goes to standard error, here the pipe, so the terminal stays empty. The same empty
  // environment gives colour on a terminal, so its absence is due to the stream alone.
  TerminalRun report = run_on_terminal({"deplyo"}, {}, TerminalOn::standard_output);
  EXPECT_EQ(report.status, 2);
  EXPECT_EQ(report.terminal, "");
  EXPECT_EQ(report.piped.find(escape), std::string::npos) << report.piped;
  EXPECT_TRUE(report.piped.starts_with("error: unrecognized subcommand 'deplyo'\n"));

  // The reverse: the page goes to the piped standard output while standard error is the terminal.
  TerminalRun page = run_on_terminal({"-h"}, {}, TerminalOn::standard_error);
  EXPECT_EQ(page.status, 0);
  EXPECT_EQ(page.terminal, "");
  EXPECT_EQ(page.piped.find(escape), std::string::npos);
}

}  // namespace
}  // namespace velto::test
