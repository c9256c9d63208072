#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velto::test {

// How long a test waits for a program to write or end before it gives up:
// far beyond any run on a busy machine, only there so that a hung program
// fails its test instead of stalling the whole suite.
inline constexpr std::chrono::seconds hang_limit{180};

// The environment of a velto run: `environment` as given, plus HOME and
// XDG_CONFIG_HOME inside `home`, a plain PATH and the sanitizer settings of
// the test run, wherever `environment` does not set them.
std::map<std::string, std::string> run_environment(std::map<std::string, std::string> environment,
                                                   const std::filesystem::path& home);

// The started program's standard streams: descriptors of the test process,
// or -1 for /dev/null.
struct ChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
};

struct StartOptions {
  const std::map<std::string, std::string>* environment = nullptr;  // nullptr: the test's own
  const std::filesystem::path* working_directory = nullptr;         // nullptr: the test's own
};

// Starts `program` with the argument list `argv` (argv[0] first) in a session
// of its own, so that it cannot reach the test's terminal, with SIGPIPE at
// its default action, and wine (starts_wine) with address randomisation off.
// Throws when it cannot be started.
pid_t start_program(const std::string& program, const std::vector<std::string>& argv, ChildStreams streams,
                    const StartOptions& options = {});

// Waits for `pid` to end: its exit status, or 128 + the signal that ended it.
int wait_for_exit(pid_t pid);

// `word` as one single-quoted word of a POSIX shell, for the scripts tests
// hand to a shell.
std::string shell_quoted(const std::string& word);

}  // namespace velto::test
