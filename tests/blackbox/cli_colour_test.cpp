#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>

#include "support/run_velto.h"
#include "support/spawn.h"
#include "support/target.h"

namespace velto::test {
namespace {

const std::string escape = "\x1b[";

struct Rule {
  std::string name;
  std::map<std::string, std::string> environment;
  bool coloured;
};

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
  EXPECT_EQ(r.err,
            "\x1b[1m\x1b[31merror:\x1b[0m unrecognized subcommand '\x1b[33mdeplyo\x1b[0m'\n\n"
            "  \x1b[32mtip:\x1b[0m a similar subcommand exists: '\x1b[32mdeploy\x1b[0m'\n\n"
            "\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1m" + target_usage_name() + "\x1b[0m <COMMAND>\n\n"
            "For more information, try '\x1b[1m--help\x1b[0m'.\n");
}

enum class TerminalOn { standard_output, standard_error };

struct TerminalRun {
  int status = -1;
  std::string terminal;  // what went to the terminal
  std::string piped;     // what went to the other stream, a pipe
};

// Runs velto with one output stream on a pseudo-terminal (in raw mode, so the
// bytes arrive unchanged) and the other on a pipe.
TerminalRun run_on_terminal(const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment,
                            TerminalOn which) {
  TerminalRun result;
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return result;
  }
  // Opened here, before the child exists, so the terminal never looks hung
  // up to the reader until the child has closed its ends.
  int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  int pipe_fds[2];
  if (slave < 0 || ::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    ::close(master);
    ADD_FAILURE() << "no terminal end or pipe";
    return result;
  }
  termios mode{};
  ::tcgetattr(slave, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(slave, TCSANOW, &mode);
  TempDir home;
  TargetRun target(home.path());
  std::map<std::string, std::string> full = target.environment(environment);
  StartOptions options;
  options.environment = &full;
  const bool out_on_terminal = which == TerminalOn::standard_output;
  ChildStreams streams{slave, out_on_terminal ? slave : pipe_fds[1], out_on_terminal ? pipe_fds[1] : slave};
  pid_t pid = start_program(target.program(), target.argv(arguments), streams, options);
  ::close(slave);
  ::close(pipe_fds[1]);
  int open_fds[2] = {master, pipe_fds[0]};
  std::string* sinks[2] = {&result.terminal, &result.piped};
  const auto deadline = std::chrono::steady_clock::now() + hang_limit;
  while ((open_fds[0] >= 0 || open_fds[1] >= 0) && std::chrono::steady_clock::now() < deadline) {
    pollfd fds[2];
    int count = 0;
    int index_of[2];
    for (int i = 0; i < 2; ++i) {
      if (open_fds[i] >= 0) {
        index_of[count] = i;
        fds[count++] = {open_fds[i], POLLIN, 0};
      }
    }
    if (::poll(fds, count, 1000) <= 0) continue;
    for (int k = 0; k < count; ++k) {
      if (fds[k].revents == 0) continue;
      const int i = index_of[k];
      char buffer[4096];
      ssize_t n = ::read(open_fds[i], buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        // A terminal whose last user has gone reports EIO instead of end of file.
        ::close(open_fds[i]);
        open_fds[i] = -1;
      }
    }
  }
  for (int fd : open_fds) {
    if (fd >= 0) ::close(fd);
  }
  if (std::chrono::steady_clock::now() >= deadline) ::kill(pid, SIGKILL);
  result.status = wait_for_exit(pid);
  return result;
}

struct TerminalRule {
  std::string name;
  std::map<std::string, std::string> environment;
  bool coloured;
};

class CliTerminalColour : public ::testing::TestWithParam<TerminalRule> {};

TEST_P(CliTerminalColour, FollowsTheEnvironment) {
  if (target_is_windows()) {
    GTEST_SKIP() << "wine's console may end before it writes a program's output to the terminal: seen once "
                    "on a loaded machine, where nothing at all arrived, not even the console's own sequences";
  }
  TerminalRun page = run_on_terminal({"--help"}, GetParam().environment, TerminalOn::standard_output);
  EXPECT_EQ(page.status, 0);
  EXPECT_EQ(target_shows_styles(page.terminal), GetParam().coloured) << page.terminal;
  TerminalRun report = run_on_terminal({"deplyo"}, GetParam().environment, TerminalOn::standard_error);
  EXPECT_EQ(report.status, 2);
  EXPECT_EQ(target_shows_styles(report.terminal), GetParam().coloured) << report.terminal;
}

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
  TerminalRun report = run_on_terminal({"deplyo"}, {}, TerminalOn::standard_output);
  EXPECT_EQ(report.status, 2);
  EXPECT_EQ(report.terminal, "");
  EXPECT_EQ(report.piped.find(escape), std::string::npos) << report.piped;
  EXPECT_TRUE(report.piped.starts_with("error: unrecognized subcommand 'deplyo'\n"));

  TerminalRun page = run_on_terminal({"-h"}, {}, TerminalOn::standard_error);
  EXPECT_EQ(page.status, 0);
  EXPECT_EQ(page.terminal, "");
  EXPECT_EQ(page.piped.find(escape), std::string::npos);
}

}  // namespace
}  // namespace velto::test
