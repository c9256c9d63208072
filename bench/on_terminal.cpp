// Runs a command with its standard output on a pseudo-terminal and reads
// that terminal to the end, as a terminal window would: for timing what a
// program does when it writes to a terminal. Ends with the command's status.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: velto-bench-on-terminal PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 125;
  int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return 125;
  pid_t pid = ::fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    ::dup2(terminal, STDOUT_FILENO);
    ::execvp(argv[1], argv + 1);
    ::_exit(127);
  }
  ::close(terminal);
  static char buffer[1 << 16];
  // The terminal reports EIO once the command's end of it is closed.
  while (::read(master, buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
