#include "support/run_velto.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/spawn.h"
#include "support/program_under_test.h"

namespace velto::test {

namespace {

// The files a test writes stand for the user's own; under a umask that lets
// the group write, velto would rightly refuse them as changeable by others.
[[maybe_unused]] const mode_t previous_umask = ::umask(022);

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Runs `program` with exactly `argv` and `environment`, feeding it
// `options.input`, and waits for it (killed after hang_limit).
RunResult run_started(const std::string& program, const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& environment, const RunOptions& options) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  StartOptions start;
  start.environment = &environment;
  if (options.working_directory) start.working_directory = &*options.working_directory;
  pid_t pid = start_program(program, argv, {in[0], out[1], err[1]}, start);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);

  // Feed standard input, then close it; read both outputs until they close.
  std::string pending_input = options.input;
  size_t written = 0;
  int in_fd = in[1];
  ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  if (pending_input.empty()) close_fd(in_fd);
  int out_fd = out[0], err_fd = err[0];
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + hang_limit;
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(fds, n, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        ssize_t w = ::write(in_fd, pending_input.data() + written, pending_input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 || written == pending_input.size()) close_fd(in_fd);
        continue;
      }
      char buffer[65536];
      ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
      bool is_out = fds[i].fd == out_fd;
      if (r <= 0) {
        close_fd(is_out ? out_fd : err_fd);
      } else {
        (is_out ? result.out : result.err).append(buffer, static_cast<size_t>(r));
      }
    }
  }
  close_fd(in_fd);
  close_fd(out_fd);
  close_fd(err_fd);
  result.status = wait_for_exit(pid);
  return result;
}

// The run's home: the one given, or `own` made fresh for it.
std::filesystem::path home_of(const RunOptions& options, std::optional<TempDir>& own) {
  if (options.home) return *options.home;
  own.emplace();
  return own->path();
}

struct Start {
  std::string program;
  std::vector<std::string> argv;
};

// The start of `argv` inside a mount namespace whose /etc/hosts is
// `hosts`; a user namespace too where the test is not root.
Start with_hosts_file(Start start, const std::optional<std::filesystem::path>& hosts) {
  if (!hosts) return start;
  // Wine started through the namespace keeps its fixed addresses: the
  // personality set here outlives unshare's and the shell's exec.
  const bool wine = starts_wine(start.program);
  std::vector<std::string> argv{"unshare"};
  if (::geteuid() != 0) argv.insert(argv.end(), {"--user", "--map-root-user"});
  argv.insert(argv.end(), {"--mount", "--propagation", "private", "/bin/sh", "-c",
                           "/bin/mount --bind \"$0\" /etc/hosts && exec \"$@\"", hosts->string(), start.program});
  argv.insert(argv.end(), start.argv.begin() + 1, start.argv.end());
  if (wine) {
    argv.front() = "/usr/bin/unshare";
    argv.insert(argv.begin(), {"setarch", "-R"});
    return {"/usr/bin/setarch", std::move(argv)};
  }
  return {"/usr/bin/unshare", std::move(argv)};
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  std::optional<TempDir> own_home;
  std::filesystem::path home = home_of(options, own_home);
  std::vector<std::string> argv{options.argv0.value_or(program)};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_started(program, argv, run_environment(options.environment, home), options);
}

RunResult run_velto(const std::vector<std::string>& arguments, const RunOptions& options) {
  std::optional<TempDir> own_home;
  std::filesystem::path home = home_of(options, own_home);
  ProgramRun program_run(home, options.build);
  if (!options.measure_peak_memory || program_is_windows()) {
    Start start = with_hosts_file({program_run.program(), program_run.argv(arguments, options.argv0)}, options.hosts_file);
    return run_started(start.program, start.argv, program_run.environment(options.environment), options);
  }
  // Measured by GNU time, a small process that starts the program: a child
  // forked from the test itself would count the test's memory, which it
  // shares until it starts the program, in its largest size.
  TempDir measure;
  const std::filesystem::path peak = measure.path() / "peak";
  std::vector<std::string> argv{"time", "--quiet", "--format=%M", "--output=" + peak.string(), program_run.program()};
  std::vector<std::string> program_argv = program_run.argv(arguments, options.argv0);
  argv.insert(argv.end(), program_argv.begin() + 1, program_argv.end());
  RunResult result = run_started("/usr/bin/time", argv, program_run.environment(options.environment), options);
  result.peak_memory_kib = std::stol(read_file(peak));
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velto-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace velto::test
