#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/http_answers.h"
#include "support/run_velto.h"
#include "support/signed_in.h"
#include "support/spawn.h"
#include "support/target.h"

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

// A listening socket on 127.0.0.1, its port in `port`.
int loopback_listener(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::listen(fd, 4) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Waits until `fd` is readable or the program `pid_fd` stands for has ended;
// true for the first.
bool readable_while_running(int fd, int pid_fd) {
  const auto deadline = std::chrono::steady_clock::now() + hang_limit;
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {pid_fd, POLLIN, 0}};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    if (fds[0].revents != 0) return true;
    if (fds[1].revents != 0) return false;
  }
}

// The address space the process maps now, in bytes (VmSize).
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
  throw std::runtime_error("no VmSize for the started program");
}

void send_all(int fd, const std::string& text) {
  for (std::size_t sent = 0; sent < text.size();) {
    ssize_t now = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (now <= 0) return;  // the program ended while reading
    sent += static_cast<std::size_t>(now);
  }
}

struct LimitedRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `velto whoami` against a loopback server that, once the request has
// arrived, limits velto's address space to what it maps then plus
// room_after_request, and then answers with `body`. Limited at that point,
// not before the start: the test holds whatever velto needs to start and to
// connect, and stays right as that changes.
LimitedRun whoami_limited_after_request(const std::string& body) {
  int port = 0;
  Descriptor listener(loopback_listener(port));
  TempDir files;
  std::filesystem::create_directory(files.path() / "home");
  TargetRun target(files.path() / "home");
  Descriptor out(::open((files.path() / "out").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  Descriptor err(::open((files.path() / "err").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  const auto environment = target.environment(signed_in_environment("http://127.0.0.1:" + std::to_string(port)));
  StartOptions start;
  start.environment = &environment;
  const pid_t pid = start_program(target.program(), target.argv({"whoami"}), {-1, out.get(), err.get()}, start);
  Descriptor pid_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

  if (readable_while_running(listener.get(), pid_fd.get())) {
    Descriptor connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos && readable_while_running(connection.get(), pid_fd.get())) {
      char buffer[4096];
      ssize_t got = ::recv(connection.get(), buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    const rlim_t limit = mapped_bytes(pid) + room_after_request;
    const rlimit limited{limit, limit};
    if (::prlimit(pid, RLIMIT_AS, &limited, nullptr) != 0) throw std::runtime_error("prlimit failed");
    send_all(connection.get(), ok_answer(body.size(), body));
  } else {
    ::kill(pid, SIGKILL);  // hung before its request, or ended: the status says which
  }
  LimitedRun run;
  run.status = wait_for_exit(pid);
  run.out = read_file(files.path() / "out");
  run.err = read_file(files.path() / "err");
  return run;
}

struct LimitCase {
  const char* name;
  std::string body;
  int status;
  std::string out;
  std::string err;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class OutOfMemory : public testing::TestWithParam<LimitCase> {};

TEST_P(OutOfMemory, EndsThroughTheFailureExit) {
  if (target_is_windows()) GTEST_SKIP() << "the address space of a process is limited here through Linux's prlimit";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory and answers a failed allocation with a "
                  "report and an abort of its own; no new handler runs";
#endif
  const LimitCase& c = GetParam();
  LimitedRun run = whoami_limited_after_request(c.body);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OutOfMemory,
    testing::Values(
        // The limit itself lets an ordinary run through to its end.
        LimitCase{"small_answer", R"({"email":"a@b.c","name":"Ada"})", 0, "Ada <a@b.c>\n", ""},
        // A 60 MiB address: within the largest answer velto reads, far beyond the room left.
        LimitCase{"address_held_beyond_the_room_left",
                  R"({"email":")" + std::string(std::size_t{60} << 20, 'a') + R"(@b.c","name":"Ada"})", 1, "",
                  "error: out of memory\n"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::test
