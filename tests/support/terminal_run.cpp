#include "support/terminal_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "support/run_velto.h"
#include "support/spawn.h"
#include "support/program_under_test.h"

namespace velto::test {

namespace {

// Reads the terminal's and the pipe's output into `result` until both are
// closed, and closes them; false when the run outlived the hang limit.
bool read_until_closed(int terminal, int pipe, TerminalRun& result) {
  int open_fds[2] = {terminal, pipe};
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
  return std::chrono::steady_clock::now() < deadline;
}

}  // namespace

TerminalRun run_on_terminal(const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment,
                            TerminalOn which, ProgramBuild build) {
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
  ProgramRun program_run(home.path(), build);
  std::map<std::string, std::string> full = program_run.environment(environment);
  StartOptions options;
  options.environment = &full;
  const bool out_on_terminal = which == TerminalOn::standard_output;
  ChildStreams streams{slave, out_on_terminal ? slave : pipe_fds[1], out_on_terminal ? pipe_fds[1] : slave};
  pid_t pid = start_program(program_run.program(), program_run.argv(arguments), streams, options);
  ::close(slave);
  ::close(pipe_fds[1]);
  const bool hung = !read_until_closed(master, pipe_fds[0], result);
  if (hung) ::kill(pid, SIGKILL);
  result.status = wait_for_exit(pid);
  return result;
}

}  // namespace velto::test
