#include "support/sim_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>

#include "support/spawn.h"

namespace velto::test {

namespace {

std::string built_sim() {
#ifndef VELTO_SIM_BINARY
  throw std::runtime_error("velto-sim was not built");
#else
  return VELTO_SIM_BINARY;
#endif
}

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& options) : SimProcess(built_sim(), options) {}

SimProcess::SimProcess(const std::string& program, const std::vector<std::string>& options) {
  std::vector<std::string> words{program, "--port", "0"};
  words.insert(words.end(), options.begin(), options.end());
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = start_program(words[0], words, {-1, out[1], -1});
  ::close(out[1]);

  // The first line is the base URL, printed once the simulator serves; the
  // pipe closes without one when it could not start.
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') base_url_ += c;
  ::close(out[0]);
  if (base_url_.empty()) throw std::runtime_error("velto-sim did not start");
}

SimProcess::~SimProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  wait_for_exit(pid_);
}

}  // namespace velto::test
