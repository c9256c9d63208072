/*
 * Runs the built velto program in a temporary home folder against a scripted HTTP server, and
 * checks which config files it reads, which it refuses and what it leaves on disk. The tests put
 * the file, its folder or the folder above into some state, run a command, then compare exit
 * status, error text, requests that reached the server and the files that remain. An empty request
 * list is the evidence that a token was not sent. ConfigFileRun owns the server and the home; the
 * two parameterised fixtures build on it with tables of cases.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/replaced.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/spawn.h"
#include "support/program_under_test.h"
#include "support/terminal_run.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// Compared with the whole of standard error, so an extra line or a missing newline fails a test.
constexpr const char* signed_out_error = "error: you are not signed in. Run: velto login\n";
constexpr const char* file_kinds_are_linux =
    "FIFOs, device links and a file's owner and mode bits are the Linux build's; velto.exe leaves its "
    "folder's rights to the profile's access list";
constexpr const char* killed_save_is_linux =
    "unnamed and locked temporary files are the Linux build's way of leaving no token behind";

// The exact bytes of a signed-in config, without a final newline. It serves both as input and as
// the expected content after a refused command. The token goes in unescaped, so it must hold no
// quote or backslash.
std::string saved_token_file(const std::string& token) {
  return "{\n  \"api\": null,\n  \"token\": \"" + token + "\"\n}";
}

// What logout has to leave, byte for byte: both keys stay, with null values.
constexpr const char* empty_config_file = "{\n  \"api\": null,\n  \"token\": null\n}";

// Uses lstat, so a symbolic link would report its own mode and not its target's. The mask drops
// the file type but keeps the set-id and sticky bits. A missing path gives 0, which matches
// neither 0600 nor 0700, so the checks fail on it.
unsigned config_mode_of(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// GoogleTest builds a new fixture object for each test, so no test sees the requests or the files
// of another.
class ConfigFileRun : public testing::Test {
 protected:
  void SetUp() override {
    server.script("GET", "/cli/whoami", reply(200, R"({"name":"Ada","email":"ada@example.com"})"));
  }

  // The location comes from program_config_file, and folder() is derived from it, so both follow
  // if the program's path changes.
  fs::path file() const { return program_config_file(home.path()); }
  fs::path folder() const { return file().parent_path(); }

  // Points VELTO_API at the scripted server and home at the temporary folder. No token is handed
  // over here, so one that reaches the server came from the config file.
  RunResult velto(const std::vector<std::string>& arguments) {
    RunOptions options;
    options.environment = {{"VELTO_API", server.base_url()}};
    options.home = home.path();
    return run_velto(arguments, options);
  }

  ScriptServer server;
  TempDir home;
};

// ---- kinds of file: only a regular file of at most 1 MiB is read

struct ConfigKindCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture. It is called when the
  // parent folder exists and the path itself is still free.
  void (*make)(const fs::path& file);
  bool read;  // whether the token in it is used
  bool linux_only;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failure would print the raw
// bytes of the struct, pointers included.
void PrintTo(const ConfigKindCase& c, std::ostream* os) { *os << c.name; }

// Pads with spaces after the closing brace, which JSON allows, so the size is all that differs
// between cases. The content is 40 bytes, so 1 MiB takes 1048536 spaces. A size below 40 would
// wrap around in the unsigned subtraction.
void config_padded_to(const fs::path& file, std::size_t size) {
  std::string content = saved_token_file("vlt_file");
  content += std::string(size - content.size(), ' ');
  write_file(file, content);
}

class ConfigFileKind : public ConfigFileRun, public testing::WithParamInterface<ConfigKindCase> {};

TEST_P(ConfigFileKind, ReadOnlyWhenSmallAndRegular) {
  if (program_is_windows() && GetParam().linux_only) GTEST_SKIP() << file_kinds_are_linux;
  fs::create_directories(folder());
  GetParam().make(file());
  RunResult r = velto({"whoami"});
  if (GetParam().read) {
    EXPECT_EQ(r.status, 0) << r.err;
    // Has to be an ASSERT: the next line indexes the first request, which an empty list does not
    // have.
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].header("Authorization"), "Bearer vlt_file");
  } else {
    // A file of the wrong kind or size counts as no file: the user is told to sign in, with no
    // separate error.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, signed_out_error);
    EXPECT_TRUE(server.received().empty());
  }
}

// The limit is inclusive: 1 << 20 is 1048576 bytes and is read, 1048577 is not. A FIFO without a
// writer would block a plain open for reading, and /dev/zero has no end, so both also check that
// the program returns at all.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigFileKind,
    testing::Values(
        ConfigKindCase{"exactly_1_mib", [](const fs::path& f) { config_padded_to(f, 1 << 20); }, true, false},
        ConfigKindCase{"one_byte_over_1_mib", [](const fs::path& f) { config_padded_to(f, (1 << 20) + 1); }, false, false},
        ConfigKindCase{"2_mib", [](const fs::path& f) { config_padded_to(f, 2 << 20); }, false, false},
        ConfigKindCase{"folder", [](const fs::path& f) { fs::create_directory(f); }, false, false},
        ConfigKindCase{"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false, true},
        ConfigKindCase{"link_to_dev_zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false, true},
        ConfigKindCase{"link_to_a_small_file", [](const fs::path& f) {
                   // A link is judged by what it leads to, so this one is followed and its token
                   // used.
                   write_file(f.string() + ".real", saved_token_file("vlt_file"));
                   fs::create_symlink(f.string() + ".real", f);
                 }, true, true}),
    [](const testing::TestParamInfo<ConfigKindCase>& info) { return std::string(info.param.name); });

// ---- trust: no other user may be able to change the file, its folder or a folder above

enum class UntrustedPlace { file, folder, folder_above };

struct ConfigTrustCase {
  const char* name;
  UntrustedPlace place;
  unsigned mode;  // given to the place; 0: chown to another user instead
  // The advice after "error: ": {place} is the untrusted place, {folder}
  // velto's folder, each as quoted. Nothing that someone else may have
  // written is ever to be adopted: it is removed or replaced.
  const char* message;
};

void PrintTo(const ConfigTrustCase& c, std::ostream* os) { *os << c.name; }

// Starts from a config with good rights and then spoils the one place the case names, so a refusal
// can be traced to that change.
class ConfigFileTrust : public ConfigFileRun, public testing::WithParamInterface<ConfigTrustCase> {
 protected:
  void SetUp() override {
    ConfigFileRun::SetUp();
    // A skip in SetUp also keeps the test body from running.
    if (program_is_windows()) GTEST_SKIP() << file_kinds_are_linux;
    // Mode 0 marks the cases that change the owner, so the table cannot test a mode of 0 itself.
    if (GetParam().mode == 0 && ::geteuid() != 0) {
      GTEST_SKIP() << "giving a file to another user needs root, as the tests have in CI";
    }
    fs::create_directories(folder());
    // Set explicitly, as the mode a new folder or file gets depends on the umask of the test run.
    fs::permissions(folder(), fs::perms(0700));
    write_file(file(), saved_token_file("vlt_file"));
    fs::permissions(file(), fs::perms(0600));
    const fs::path place = untrusted();
    if (GetParam().mode == 0) {
      // Reached only as root, so 4242 is not the running user. The mode keeps its earlier value,
      // which leaves the owner as the thing being tested.
      ASSERT_EQ(::chown(place.c_str(), 4242, 4242), 0);
    } else {
      fs::permissions(place, fs::perms(GetParam().mode));
    }
  }

  fs::path untrusted() const {
    switch (GetParam().place) {
      case UntrustedPlace::file: return file();
      case UntrustedPlace::folder: return folder();
      case UntrustedPlace::folder_above: return folder().parent_path();
    }
    return {};
  }

  // Fills both marks with quoted paths. For folder_above, {place} is the parent and {folder} is
  // velto's folder below it; messages without {folder} pass the second step unchanged.
  std::string refusal() const {
    std::string message = replaced(GetParam().message, "{place}", "'" + untrusted().string() + "'");
    return "error: " + replaced(message, "{folder}", "'" + folder().string() + "'") + "\n";
  }
};

TEST_P(ConfigFileTrust, CommandsRefuseIt) {
  // The login is refused as well, since it would store a new token where others can change it. The
  // commands share one home, so an earlier refusal must leave the later ones the same state.
  for (std::vector<std::string> command : {std::vector<std::string>{"whoami"},
                                            std::vector<std::string>{"projects"},
                                            std::vector<std::string>{"login", "--token", "vlt_new"}}) {
    RunResult r = velto(command);
    EXPECT_EQ(r.status, 1) << command[0];
    EXPECT_EQ(r.out, "") << command[0];
    EXPECT_EQ(r.err, refusal()) << command[0];
  }
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(read_file(file()), saved_token_file("vlt_file"));
}

// Signing out only takes away: a file others could change is replaced by the
// user's own, empty one; a folder others could change is no place to write.
TEST_P(ConfigFileTrust, LogoutReplacesAnUntrustedFileOnly) {
  RunResult r = velto({"logout"});
  if (GetParam().place == UntrustedPlace::file) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(file()), empty_config_file);
    // The new file does not inherit the old rights: one that was 0620 ends as 0600.
    EXPECT_EQ(config_mode_of(file()), 0600u);
    // Being told to sign in, and not refused again, shows that the replacement passes the trust
    // check.
    EXPECT_EQ(velto({"whoami"}).err, signed_out_error);
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, refusal());
    EXPECT_EQ(read_file(file()), saved_token_file("vlt_file"));
  }
}

// Logout is the advice for a file because logout replaces an untrusted one, as the test above
// checks.
constexpr const char* file_changeable =
    "{place} can be changed by other users, so velto does not use it. Run: velto logout, then velto login";
constexpr const char* file_of_another =
    "{place} belongs to another user, so velto does not use it. Run: velto logout, then velto login";
// Logout refuses to write in such a folder, so the advice here is to remove it by hand.
constexpr const char* folder_changeable =
    "{place} can be changed by other users, so velto does not use it. Remove it, then Run: velto login";
constexpr const char* folder_of_another =
    "{place} belongs to another user, so velto does not use it. Remove it, then Run: velto login";
// The place above is to be put right and not removed; velto's folder below it goes, since others
// could have changed what is in it.
constexpr const char* above_changeable =
    "{place} can be changed by other users, so velto does not use what is below it. Once only you can change it, "
    "remove {folder} and Run: velto login";
constexpr const char* above_of_another =
    "{place} belongs to another user, so velto does not use what is below it. Once only you can change it, "
    "remove {folder} and Run: velto login";

// Write access for group or others is enough to refuse: 0620 and 0770 give it to the group, 0602
// and 0703 to others. With 01777 the sticky bit limits deleting and renaming, yet others can still
// add files, so that folder is refused too.
INSTANTIATE_TEST_SUITE_P(
    Places, ConfigFileTrust,
    testing::Values(ConfigTrustCase{"group_writable_file", UntrustedPlace::file, 0620, file_changeable},
                    ConfigTrustCase{"others_writable_file", UntrustedPlace::file, 0602, file_changeable},
                    ConfigTrustCase{"other_owners_file", UntrustedPlace::file, 0, file_of_another},
                    ConfigTrustCase{"group_writable_folder", UntrustedPlace::folder, 0770, folder_changeable},
                    ConfigTrustCase{"others_writable_folder", UntrustedPlace::folder, 0703, folder_changeable},
                    ConfigTrustCase{"other_owners_folder", UntrustedPlace::folder, 0, folder_of_another},
                    ConfigTrustCase{"sticky_shared_folder", UntrustedPlace::folder, 01777, folder_changeable},
                    ConfigTrustCase{"folder_above_writable_by_all", UntrustedPlace::folder_above, 0777,
                                    above_changeable},
                    ConfigTrustCase{"folder_above_group_writable", UntrustedPlace::folder_above, 0770,
                                    above_changeable},
                    ConfigTrustCase{"other_owners_folder_above", UntrustedPlace::folder_above, 0, above_of_another}),
    [](const testing::TestParamInfo<ConfigTrustCase>& info) { return std::string(info.param.name); });

// Velto's folder not made yet below a folder others could change: nothing
// is made there, and there is nothing to remove.
TEST_F(ConfigFileRun, NothingIsMadeBelowAFolderOthersCanChange) {
  if (program_is_windows()) GTEST_SKIP() << file_kinds_are_linux;
  // Creates the parent only; velto's own folder must still be missing when login runs.
  fs::create_directories(folder().parent_path());
  fs::permissions(folder().parent_path(), fs::perms(0777));
  RunResult r = velto({"login", "--token", "vlt_new"});
  EXPECT_EQ(r.status, 1);
  // Differs from above_changeable in leaving out the step that removes velto's folder, as there is
  // none.
  EXPECT_EQ(r.err, "error: '" + folder().parent_path().string() +
                       "' can be changed by other users, so velto does not use what is below it. Once only you can "
                       "change it, Run: velto login\n");
  EXPECT_FALSE(fs::exists(folder()));
  EXPECT_TRUE(server.received().empty());
}

// A folder's name is outside text: a terminal is shown what it holds and
// obeys none of it; a pipe gets the bytes as they are.
TEST_F(ConfigFileRun, PathInTheAdviceIsShownInTerminalForm) {
  if (program_is_windows()) GTEST_SKIP() << file_kinds_are_linux;
  // Obeyed by a terminal, these bytes would clear the screen and set the window title to x.
  const fs::path config_home = home.path() / "conf\x1b[2J\x1b]0;x\x07";
  fs::create_directories(config_home / "velto");
  fs::permissions(config_home / "velto", fs::perms(0770));
  // XDG_CONFIG_HOME moves velto's folder below config_home, so folder() and file() do not apply in
  // this test.
  const std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", config_home.string()}};
  const std::string advice = "/velto' can be changed by other users, so velto does not use it. Remove it, then Run: "
                             "velto login\n";

  TerminalRun shown = run_on_terminal({"whoami"}, environment, TerminalOn::standard_error);
  EXPECT_EQ(shown.status, 1);
  // The doubled backslashes are expected as visible text: the escape byte is shown as \e and the
  // bell as \x07.
  EXPECT_EQ(shown.terminal, "error: '" + home.path().string() + "/conf\\e[2J\\e]0;x\\x07" + advice);

  RunOptions options;
  options.environment = environment;
  options.home = home.path();
  RunResult piped = run_velto({"whoami"}, options);
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err, "error: '" + config_home.string() + advice);
}

TEST_F(ConfigFileRun, CreatedFolderAndFileAreTheUsersAlone) {
  if (program_is_windows()) GTEST_SKIP() << file_kinds_are_linux;
  ASSERT_EQ(velto({"login", "--token", "vlt_new"}).status, 0);
  EXPECT_EQ(config_mode_of(folder()), 0700u);
  EXPECT_EQ(config_mode_of(file()), 0600u);
}

// ---- no token left behind by a save that was killed

// Every file under `folder` that holds `secret`.
std::vector<std::string> files_holding_secret(const fs::path& folder, const std::string& secret) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // The check for a regular file comes first, so reading is not tried on folders or FIFOs.
    if (entry.is_regular_file() && read_file(entry.path()).find(secret) != std::string::npos) {
      found.push_back(entry.path().filename().string());
    }
  }
  return found;
}

TEST_F(ConfigFileRun, KilledSavesLeaveNoTokenAfterLogout) {
  if (program_is_windows()) GTEST_SKIP() << killed_save_is_linux;
  ProgramRun program_run(home.path());
  std::map<std::string, std::string> environment = program_run.environment({{"VELTO_API", server.base_url()}});
  StartOptions options;
  // The options hold a pointer, so the map has to outlive every start in the loop.
  options.environment = &environment;
  // The pauses only spread the kills over a save's moments; what is checked
  // holds wherever they land.
  std::mt19937 random(20261216);
  // Up to 20 ms per run, so the 60 runs pause for 1.2 seconds at most.
  std::uniform_int_distribution<int> pause_us(0, 20000);
  for (int run = 0; run < 60; ++run) {
    // Tokens run from vlt_killed_0 to vlt_killed_59, so one search for the shared prefix finds any
    // of them.
    pid_t pid = start_program(program_run.program(), program_run.argv({"login", "--token", "vlt_killed_" + std::to_string(run)}),
                              {}, options);
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
    ::kill(pid, SIGKILL);
    // Until this wait the pid stays reserved, even if the program ended before the kill. It also
    // makes sure that no earlier save is still running when the next one starts.
    wait_for_exit(pid);
  }
  RunResult r = velto({"logout"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Searches the whole home, so a token left outside velto's folder is found too.
  EXPECT_EQ(files_holding_secret(home.path(), "vlt_killed_"), std::vector<std::string>{});
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
  // Leftover files without a token fail here as well: config.json alone may remain.
  EXPECT_EQ(names, std::vector<std::string>{"config.json"});
}

// A temporary file of velto's naming that its writer still holds is another
// run's save in progress: it is left alone; an abandoned one goes.
// velto.exe's writer holds its file open without sharing deletion, which
// only a Windows process can do: under wine only the abandoned file is tried.
TEST_F(ConfigFileRun, SaveRemovesAbandonedTemporariesOnly) {
  const bool with_writer = !program_is_windows();
  fs::create_directories(folder());
  fs::permissions(folder(), fs::perms(0700));
  // Both files have the same content and mode, so on Linux the lock is all that tells them apart.
  for (const char* name : {"config.json.tmp-abandoned", "config.json.tmp-writing"}) {
    write_file(folder() / name, saved_token_file("vlt_left"));
    fs::permissions(folder() / name, fs::perms(0600));
  }
  // flock needs no write access. O_CLOEXEC keeps the descriptor, and the lock that goes with it,
  // out of the started program.
  const int writing = ::open((folder() / "config.json.tmp-writing").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  if (with_writer) {
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
  }
  // Runs while the descriptor is open, since closing it would release the lock and make the second
  // file look abandoned.
  RunResult r = velto({"logout"});
  ::close(writing);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(folder() / "config.json.tmp-abandoned"));
  if (with_writer) {
    EXPECT_TRUE(fs::exists(folder() / "config.json.tmp-writing"));
  }
}

}  // namespace
}  // namespace velto::test
