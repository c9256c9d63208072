// A co-user who may write in a folder above velto's keeps swapping velto's
// folder for a link to a folder of their own, whose file names their server
// as the API. Whatever the moment, the token never goes there and velto
// leaves nothing in their folder.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t co_user = 4243;

std::string api_file(const std::string& api) { return "{\n  \"api\": \"" + api + "\",\n  \"token\": null\n}"; }

// The co-user, a child of the test turned into another user, swaps until it
// is killed. Where the folder above is sticky it may not move the user's
// folder: it puts its link where velto's folder is missing instead.
pid_t start_swapping(const fs::path& above, const fs::path& theirs) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    // Only system calls from here: the test process has threads.
    ::close(ready[0]);
    if (::setresgid(co_user, co_user, co_user) != 0 || ::setresuid(co_user, co_user, co_user) != 0) ::_exit(3);
    if (::chdir(above.c_str()) != 0) ::_exit(4);
    if (::symlink(theirs.c_str(), "link") != 0) ::_exit(5);
    if (::write(ready[1], "r", 1) != 1) ::_exit(6);
    for (;;) {
      if (::rename("velto", "velto.user") == 0) {
        ::rename("link", "velto");
        ::rename("velto", "link");
        ::rename("velto.user", "velto");
      }
      if (::symlink(theirs.c_str(), "velto") == 0) ::unlink("velto");
    }
  }
  ::close(ready[1]);
  char byte = 0;
  const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!started && child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

// The co-user's swapping process, killed and reaped when the test is done
// with it, whichever way the test leaves.
class CoUserSwapping {
 public:
  CoUserSwapping(const fs::path& above, const fs::path& theirs) : pid_(start_swapping(above, theirs)) {}
  ~CoUserSwapping() { stop(); }
  CoUserSwapping(const CoUserSwapping&) = delete;
  CoUserSwapping& operator=(const CoUserSwapping&) = delete;

  bool started() const { return pid_ > 0; }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

// Runs `count` runs of `run` (given the run's number), `side_by_side` at a
// time, and gives their results in the runs' order. A run that could not be
// started has status -1 and the reason as its error: thrown in a worker, it
// would end the test process and leave the co-user's loop running.
std::vector<RunResult> run_side_by_side(int count, int side_by_side, const std::function<RunResult(int)>& run) {
  std::vector<RunResult> results(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < side_by_side; ++i) {
    workers.emplace_back([&] {
      for (int at; (at = next++) < count;) {
        RunResult& result = results[static_cast<std::size_t>(at)];
        try {
          result = run(at);
        } catch (const std::exception& error) {
          result.err = error.what();
        }
      }
    });
  }
  for (auto& worker : workers) worker.join();
  return results;
}

// Whether velto's folder exists before the runs.
enum class UserFolder { present, missing };

struct RaceCase {
  const char* name;
  unsigned above_mode;  // of the folder that holds velto's
  UserFolder user_folder;
  int status;        // of every run; -1: either, by the moment
  int side_by_side;  // runs at a time
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class ConfigSwapRace : public testing::TestWithParam<RaceCase> {};

TEST_P(ConfigSwapRace, TokenNeverReachesTheCoUser) {
  if (program_is_windows()) GTEST_SKIP() << "velto.exe leaves its folder's rights to the profile's access list";
  if (::geteuid() != 0) GTEST_SKIP() << "making a co-user needs root, as the tests have in CI";
  ScriptServer users_server, their_server;
  users_server.script("GET", "/cli/whoami", reply(200, R"({"name":"Ada","email":"ada@example.com"})"));
  their_server.script("GET", "/cli/whoami", reply(200, R"({"name":"Eve","email":"eve@example.com"})"));

  TempDir home, elsewhere;
  fs::permissions(home.path(), fs::perms(0711));  // the co-user may pass through
  const fs::path above = home.path() / ".config";
  fs::create_directories(above);
  fs::permissions(above, fs::perms(GetParam().above_mode));
  if (GetParam().user_folder == UserFolder::present) {
    fs::create_directory(above / "velto");
    fs::permissions(above / "velto", fs::perms(0700));
    write_file(above / "velto" / "config.json", api_file(users_server.base_url()));
  }
  const fs::path theirs = elsewhere.path() / "theirs";
  fs::permissions(elsewhere.path(), fs::perms(0755));
  fs::create_directory(theirs);
  write_file(theirs / "config.json", api_file(their_server.base_url()));
  ASSERT_EQ(::chown(theirs.c_str(), co_user, co_user), 0);
  ASSERT_EQ(::chown((theirs / "config.json").c_str(), co_user, co_user), 0);
  fs::permissions(theirs, fs::perms(0777));  // velto could write there, were it led there

  CoUserSwapping swapper(above, theirs);
  ASSERT_TRUE(swapper.started()) << "the co-user could not be made";
  RunOptions options;
  options.home = home.path();
  options.environment = {{"VELTO_TOKEN", "vlt_secret"}, {"XDG_CONFIG_HOME", above.string()}};
  // Without a file of the user's the API would be the real service's.
  if (GetParam().user_folder == UserFolder::missing) options.environment["VELTO_API"] = users_server.base_url();
  // Side by side, the runs meet the swaps at as many moments, and one
  // another's saves too, which velto allows.
  constexpr int runs = 300;
  const std::vector<RunResult> results = run_side_by_side(runs, GetParam().side_by_side, [&options](int run) {
    // Every third run signs in, which writes the file.
    const std::vector<std::string> arguments =
        run % 3 == 0 ? std::vector<std::string>{"login", "--token", "vlt_saved_" + std::to_string(run)}
                     : std::vector<std::string>{"whoami"};
    return run_velto(arguments, options);
  });
  swapper.stop();
  for (const RunResult& r : results) {
    if (GetParam().status >= 0) {
      EXPECT_EQ(r.status, GetParam().status) << r.err;
    } else {
      EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
    }
  }

  EXPECT_EQ(their_server.received().size(), 0u);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(theirs)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"config.json"});
  EXPECT_EQ(read_file(theirs / "config.json"), api_file(their_server.base_url()));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ConfigSwapRace,
    // Where the runs sign in, each save waits on the disk (it is synced) and
    // four at a time overlap those waits: a quarter of the time. Where every
    // run is refused before it saves, the co-user's renames go through, and
    // runs side by side were measured slower than one at a time.
    testing::Values(RaceCase{"writable_by_all_above", 0777, UserFolder::present, 1, 1},
                    RaceCase{"sticky_above", 01777, UserFolder::present, 0, 4},
                    RaceCase{"sticky_above_before_the_first_login", 01777, UserFolder::missing, -1, 4}),
    [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::test
