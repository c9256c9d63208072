/*
 * Starts programs for the tests with fork and execve and turns the way they end into one number. A
 * caller builds the environment with run_environment, passes it by pointer to start_program, and
 * hands the pid it gets back to wait_for_exit, which also reaps the child. Everything that
 * allocates memory is done before the fork, so the child only rearranges descriptors and process
 * settings before it becomes the program.
 */
#include "support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "support/program_under_test.h"

extern char** environ;

namespace velto::test {

std::map<std::string, std::string> run_environment(std::map<std::string, std::string> environment,
                                                   const std::filesystem::path& home) {
  // Each name is filled in by itself: a caller that sets only HOME still gets XDG_CONFIG_HOME
  // under `home`.
  environment.try_emplace("HOME", home.string());
  environment.try_emplace("XDG_CONFIG_HOME", (home / ".config").string());
  environment.try_emplace("PATH", "/usr/bin:/bin");
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.try_emplace(name, value);
  }
  return environment;
}

namespace {

// Only async-signal-safe calls from here on: the test process has threads.
void put_on(int fd, int target, int null_fd) {
  if (fd < 0) fd = null_fd;
  // dup2 onto the same number does nothing and would leave close-on-exec set, so the flag is
  // cleared by hand; a real copy made by dup2 never carries it.
  if (fd == target) {
    ::fcntl(fd, F_SETFD, 0);
  } else {
    ::dup2(fd, target);
  }
}

// The process's address randomisation off, its other personality flags kept.
bool randomisation_turned_off() {
  // 0xffffffff only asks for the current flags and changes nothing.
  const int current = ::personality(0xffffffff);
  return current >= 0 && ::personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) >= 0;
}

}  // namespace

pid_t start_program(const std::string& program, const std::vector<std::string>& argv, ChildStreams streams,
                    const StartOptions& options) {
  // execve wants pointers to writable text, so the words are copied; the pointers stay valid only
  // while argv_text is left alone.
  std::vector<std::string> argv_text = argv;
  std::vector<char*> argv_pointers;
  for (auto& word : argv_text) argv_pointers.push_back(word.data());
  argv_pointers.push_back(nullptr);
  std::vector<std::string> env_text;
  std::vector<char*> env_pointers;
  if (options.environment != nullptr) {
    // All entries are stored before a pointer is taken, since a growing vector moves its strings.
    for (const auto& [name, value] : *options.environment) env_text.push_back(name + "=" + value);
    for (auto& entry : env_text) env_pointers.push_back(entry.data());
    env_pointers.push_back(nullptr);
  }
  char* const* envp = options.environment != nullptr ? env_pointers.data() : environ;
  std::string directory = options.working_directory != nullptr ? options.working_directory->string() : "";
  // Worked out before the fork, where ordinary calls are still allowed.
  const bool fixed_addresses = starts_wine(program);

  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) throw std::runtime_error("cannot open /dev/null");
  pid_t pid = ::fork();
  if (pid == 0) {
    put_on(streams.in, STDIN_FILENO, null_fd);
    put_on(streams.out, STDOUT_FILENO, null_fd);
    put_on(streams.err, STDERR_FILENO, null_fd);
    ::setsid();
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::signal(SIGPIPE, SIG_DFL);
    if (fixed_addresses && !randomisation_turned_off()) {
      constexpr char refused[] = "the test runner could not turn address randomisation off for wine\n";
      [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, refused, sizeof refused - 1);
      ::_exit(127);
    }
    ::execve(program.c_str(), argv_pointers.data(), envp);
    ::_exit(127);
  }
  ::close(null_fd);
  // Checked after the close, so that a failed fork leaves no descriptor open.
  if (pid < 0) throw std::runtime_error("fork failed");
  return pid;
}

int wait_for_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal that interrupts the wait starts it again; any other error, such as a pid that is no
    // child, gives -1.
    if (errno != EINTR) return -1;
  }
  // A program ended by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string shell_quoted(const std::string& word) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped one
  // and opens it again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace velto::test
