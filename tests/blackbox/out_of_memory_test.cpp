#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"
#include "support/spawn.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

// What velto may map beyond what it had mapped when its request went out:
// far less than it must hold of an answer that carries a 60 MiB text, and
// far more than reading a small answer takes.
constexpr rlim_t room_after_request = rlim_t{16} << 20;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {
    if (fd_ < 0) throw std::runtime_error("no descriptor");
  }
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The address space the process maps now, in bytes (VmSize); 0 when it
// cannot be read.
rlim_t mapped_bytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmSize:") {
      unsigned long kib = 0;
      status >> kib;
      return rlim_t{kib} * 1024;
    }
  }
  return 0;
}

// Waits for `pid` to end, killing it once it has run for hang_limit.
int wait_for_exit_or_kill(pid_t pid) {
  Descriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  pollfd fds[1] = {{ended.get(), POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + hang_limit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(fds, 1, static_cast<int>(left.count())) > 0) break;
  }
  return wait_for_exit(pid);
}

struct LimitedRun {
  bool limited = false;  // the limit was set before the answer went
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `velto whoami` against a script server that, once the request has
// arrived, limits velto's address space to what it maps then plus
// room_after_request, and then answers with `body`. Limited at that point,
// not before the start: the test holds whatever velto needs to start and to
// connect, and stays right as that changes.
LimitedRun whoami_limited_after_request(const std::string& body) {
  std::atomic<bool> limited{false};
  std::promise<pid_t> started;
  std::shared_future<pid_t> velto = started.get_future().share();
  ScriptServer server;
  server.script("GET", "/cli/whoami", reply(200, body));
  server.on_request([velto, &limited](const Received&) {
    const pid_t pid = velto.get();  // the request may come before start_program returns
    const rlim_t mapped = mapped_bytes(pid);
    const rlimit limit{mapped + room_after_request, mapped + room_after_request};
    limited = mapped > 0 && ::prlimit(pid, RLIMIT_AS, &limit, nullptr) == 0;
  });

  TempDir files;
  std::filesystem::create_directory(files.path() / "home");
  ProgramRun program_run(files.path() / "home");
  Descriptor out(::open((files.path() / "out").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  Descriptor err(::open((files.path() / "err").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  const auto environment = program_run.environment(signed_in_environment(server));
  StartOptions start;
  start.environment = &environment;
  const pid_t pid = start_program(program_run.program(), program_run.argv({"whoami"}), {-1, out.get(), err.get()}, start);
  started.set_value(pid);
  LimitedRun run;
  run.status = wait_for_exit_or_kill(pid);
  run.limited = limited;
  run.out = read_file(files.path() / "out");
  run.err = read_file(files.path() / "err");
  return run;
}

// An answer whose address is `address_bytes` letters before "@b.c": made in
// the test that sends it, not when the tests are listed.
std::string account_answer(std::size_t address_bytes) {
  return R"({"email":")" + std::string(address_bytes, 'a') + R"(@b.c","name":"Ada"})";
}

struct LimitCase {
  const char* name;
  std::size_t address_bytes;
  int status;
  std::string out;
  std::string err;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class OutOfMemory : public testing::TestWithParam<LimitCase> {};

TEST_P(OutOfMemory, EndsThroughTheFailureExit) {
  if (program_is_windows()) GTEST_SKIP() << "the address space of a process is limited here through Linux's prlimit";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory and answers a failed allocation with a "
                  "report and an abort of its own; no new handler runs";
#endif
  const LimitCase& c = GetParam();
  LimitedRun run = whoami_limited_after_request(account_answer(c.address_bytes));
  EXPECT_TRUE(run.limited) << "the request never came, or its program's address space could not be limited";
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OutOfMemory,
    testing::Values(
        // The limit itself lets an ordinary run through to its end.
        LimitCase{"small_answer", 1, 0, "Ada <a@b.c>\n", ""},
        // A 60 MiB address: within the largest answer velto reads, far beyond the room left.
        LimitCase{"address_held_beyond_the_room_left", std::size_t{60} << 20, 1, "", "error: out of memory\n"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::test
