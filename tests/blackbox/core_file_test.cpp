// No core file can hold the token: a run waiting for the service, which
// holds the token in memory, is looked at from outside.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/eventually.h"
#include "support/raw_server.h"
#include "support/run_velto.h"
#include "support/signed_in.h"
#include "support/spawn.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

// The line of /proc/PID/limits that names the core file's size.
std::string core_limit_line(pid_t pid) {
  std::istringstream limits(read_file("/proc/" + std::to_string(pid) + "/limits"));
  for (std::string line; std::getline(limits, line);) {
    if (line.starts_with("Max core file size")) return line;
  }
  return "";
}

TEST(CoreFile, RunHoldingTheTokenCannotDumpCore) {
  if (program_is_windows()) GTEST_SKIP() << "core files and /proc are Linux's";
  RawServer server(RawServer::Behaviour::never_answer);
  TempDir home;
  ProgramRun program_run(home.path());
  std::map<std::string, std::string> environment = program_run.environment(signed_in_environment(server.base_url()));
  StartOptions options;
  options.environment = &environment;
  const pid_t pid = start_program(program_run.program(), program_run.argv({"whoami"}), {}, options);
  ASSERT_TRUE(eventually([&server] { return server.connections() > 0; })) << "velto never connected";

  std::istringstream words(core_limit_line(pid));
  std::string word, soft, hard;
  for (int i = 0; i < 4; ++i) words >> word;  // "Max core file size"
  words >> soft >> hard;
  EXPECT_EQ(soft, "0") << core_limit_line(pid);
  EXPECT_EQ(hard, "0") << core_limit_line(pid);
  // A process that cannot dump has its /proc files owned by root; only
  // visible to a test that is not root itself.
  struct stat status_file {};
  ASSERT_EQ(::stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &status_file), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(status_file.st_uid, 0u);
  }

  ::kill(pid, SIGKILL);
  wait_for_exit(pid);
}

}  // namespace
}  // namespace velto::test
