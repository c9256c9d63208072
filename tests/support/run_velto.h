#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/program_under_test.h"

namespace velto::test {

struct RunResult {
  int status = -1;     // exit status, or 128 + signal number
  std::string out;     // standard output
  std::string err;     // standard error
  long peak_memory_kib = 0;  // RunOptions::measure_peak_memory: the program's largest resident size
};

struct RunOptions {
  // The environment is exactly this (plus HOME/XDG_CONFIG_HOME pointing at
  // `home` when those keys are not given), never the test's own.
  std::map<std::string, std::string> environment;
  std::optional<std::filesystem::path> home;  // default: a fresh temporary folder for the run
  std::optional<std::string> argv0;           // the invocation path; default: the binary's path
  std::string input;                          // written to standard input, then closed
  std::optional<std::filesystem::path> working_directory;
  bool measure_peak_memory = false;  // of the native program only: not under wine
  // The run sees this file as /etc/hosts, in a mount namespace of its own:
  // a test name then leads to the loopback without any lookup going out.
  std::optional<std::filesystem::path> hosts_file;
  ProgramBuild build = ProgramBuild::release;  // of run_velto
};

// Whether a run has VELTO_DEBUG set, for the tests that hold a traced run
// against a plain one.
enum class Trace { off, on };

// Runs `program` with `arguments` and waits for it (killed after hang_limit).
RunResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// Runs the program under test (support/program_under_test.h).
RunResult run_velto(const std::vector<std::string>& arguments, const RunOptions& options = {});

// A temporary folder removed when it goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

}  // namespace velto::test
