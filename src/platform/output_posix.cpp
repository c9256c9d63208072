#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/out_of_memory.h"
#include "platform/output.h"
#include "platform/process.h"

namespace velto::platform {

namespace {

// A reader that went away is no failure of ours: end without a word. The
// default SIGPIPE action already does so; this covers a parent that left
// SIGPIPE ignored.
[[noreturn]] void end_quietly() { std::_Exit(1); }

// Any other failure (a full disk, an I/O error) lost results, which the user
// must hear of.
[[noreturn]] void end_after_failed_output(int error) {
  if (error == EPIPE) end_quietly();
  std::string line = "error: could not write to standard output: ";
  line += error != 0 ? std::strerror(error) : "the system gave no reason";
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::_Exit(1);
}

void write_all(std::FILE* stream, std::string_view text) {
  if (text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() && stream == stdout) {
    end_after_failed_output(errno);
  }
}

}  // namespace

void prepare_process() {
  std::signal(SIGPIPE, SIG_DFL);
  end_failed_allocations_cleanly();
  // The token lives in memory, so a crash must leave no image of it. The
  // limit alone does not stop a core_pattern that pipes to a helper (the
  // kernel leaves the limit to the helper), and the flag alone does not stop
  // a system set to dump such processes for root (suid_dumpable 2). The flag
  // also keeps the user's other processes from reading velto's memory
  // through ptrace or /proc.
#if defined(__linux__)
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
}

void write_stdout(std::string_view text) { write_all(stdout, text); }

void write_stderr(std::string_view text) { write_all(stderr, text); }

void flush_stdout() {
  errno = 0;
  if (std::fflush(stdout) != 0) end_after_failed_output(errno);
}

void end_if_reader_gone() {
  // A pipe whose reader has closed reports an error without being written to.
  pollfd output{STDOUT_FILENO, 0, 0};
  if (::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0) end_quietly();
}

bool is_terminal(Stream stream) {
  return ::isatty(stream == Stream::standard_output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

bool is_interactive(Stream stream) { return is_terminal(stream); }

void exit_process(int status) {
  flush_stdout();
  // Nothing is left to release at the end of a run, and the clean-up that
  // the HTTP and TLS libraries leave for the exit takes up to a millisecond.
  // Under AddressSanitizer the normal exit stays, so that its leak check
  // still runs.
#if defined(__SANITIZE_ADDRESS__)
  std::exit(status);
#else
  std::_Exit(status);
#endif
}

}  // namespace velto::platform
