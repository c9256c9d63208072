#pragma once

// Runs velto with its standard output going into a pipe that the test reads
// while the program is still running, for the commands that keep going
// (following a log, waiting for a deployment) and for a reader that leaves.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/run_velto.h"
#include "support/spawn.h"
#include "support/program_under_test.h"

namespace velto::test {

class PipedVelto {
 public:
  PipedVelto(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment,
             ProgramBuild build = ProgramBuild::release)
      : program_run_(home_.path(), build) {
    environment = program_run_.environment(std::move(environment));
    int err = ::open((home_.path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int out[2];
    if (err < 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe or file for the output");
    StartOptions options;
    options.environment = &environment;
    pid_ = start_program(program_run_.program(), program_run_.argv(arguments), {-1, out[1], err}, options);
    ::close(out[1]);
    ::close(err);
    out_fd_ = out[0];
  }

  ~PipedVelto() {
    close_reader();
    if (!status_) {
      ::kill(pid_, SIGKILL);
      int ignored;
      ::waitpid(pid_, &ignored, 0);
    }
  }

  PipedVelto(const PipedVelto&) = delete;
  PipedVelto& operator=(const PipedVelto&) = delete;

  // Reads standard output until it holds `wanted`, it closes, or `limit`
  // passes; returns everything read so far.
  std::string read_until(const std::string& wanted, std::chrono::seconds limit = hang_limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (out_fd_ >= 0 && out_.find(wanted) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      read_once(static_cast<int>(left.count()));
    }
    return out_;
  }

  // Everything read so far together with what the pipe holds now, without
  // waiting for more: what velto had written by this moment.
  std::string read_available() {
    while (out_fd_ >= 0 && read_once(0)) {
    }
    return out_;
  }

  // One read of what the pipe holds within `wait_ms`; false when nothing came
  // in that time. The end of the pipe closes the reader.
  bool read_once(int wait_ms) {
    pollfd fd{out_fd_, POLLIN, 0};
    if (::poll(&fd, 1, wait_ms) <= 0) return false;
    char buffer[4096];
    ssize_t got = ::read(out_fd_, buffer, sizeof buffer);
    if (got <= 0) {
      close_reader();
    } else {
      out_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }

  // The reader goes away, as `head` does once it has its lines.
  void close_reader() {
    if (out_fd_ >= 0) ::close(out_fd_);
    out_fd_ = -1;
  }

  // The exit status (128 + signal number when ended by a signal), or nothing
  // when the program is still running after `limit`.
  std::optional<int> wait_for_end(std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
      int raw = 0;
      pid_t done = ::waitpid(pid_, &raw, WNOHANG);
      if (done == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }

  std::string err() const { return read_file(home_.path() / "stderr.txt"); }

 private:
  TempDir home_;
  ProgramRun program_run_;
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string out_;
  std::optional<int> status_;
};

}  // namespace velto::test
