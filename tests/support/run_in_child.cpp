#include "support/run_in_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/spawn.h"

namespace {

// Set in the forked child only.
volatile int in_forked_child = 0;

}  // namespace

// The leak checker, if any, has nothing to say about a forked copy of the
// test: it holds the parent's whole heap, and the parent's threads are gone.
extern "C" int __lsan_is_turned_off() { return in_forked_child; }

// Registered last, so it runs first when the child calls exit(): the parent's
// static objects are not torn down in the copy, where a lock that another
// thread held at the fork (the sanitizer's allocator, say) stays locked forever.
void end_child_at_exit(int status, void*) {
  std::fflush(nullptr);
  ::_exit(status);
}

namespace velto::test {

ChildResult run_in_child(const std::function<void()>& body) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Buffered output of the test would otherwise be written twice.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    in_forked_child = 1;
    ::on_exit(end_child_at_exit, nullptr);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    body();
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(out[1]);
  ::close(err[1]);

  ChildResult result;
  int fds_open[2] = {out[0], err[0]};
  std::string* sinks[2] = {&result.out, &result.err};
  auto deadline = std::chrono::steady_clock::now() + hang_limit;
  while (fds_open[0] >= 0 || fds_open[1] >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fds[2];
    int index[2];
    int n = 0;
    for (int i = 0; i < 2; ++i) {
      if (fds_open[i] < 0) continue;
      fds[n] = {fds_open[i], POLLIN, 0};
      index[n++] = i;
    }
    if (::poll(fds, n, static_cast<int>(left.count())) < 0) continue;
    for (int k = 0; k < n; ++k) {
      if (fds[k].revents == 0) continue;
      int i = index[k];
      char buffer[4096];
      ssize_t r = ::read(fds_open[i], buffer, sizeof buffer);
      if (r <= 0) {
        ::close(fds_open[i]);
        fds_open[i] = -1;
      } else {
        sinks[i]->append(buffer, static_cast<size_t>(r));
      }
    }
  }
  for (int fd : fds_open) {
    if (fd >= 0) ::close(fd);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace velto::test
