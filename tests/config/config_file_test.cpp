// POSIX only: checks POSIX owners, modes and locks, and forks.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_test_printing.h"
#include "support/failure.h"
#include "support/fresh_death_tests.h"
#include "support/scoped_environment.h"
#include "support/run_velto.h"

namespace velto::config {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::ScopedVariable;
using test::write_file;

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// The configuration folder is a fresh, not yet existing folder per test.
class ConfigFile : public testing::Test {
 protected:
  ConfigFile() : old_umask_(::umask(022)) {}
  ~ConfigFile() override { ::umask(old_umask_); }

  test::TempDir temp_;
  fs::path config_home_ = temp_.path() / "config-home";
  ScopedVariable xdg_{"XDG_CONFIG_HOME", config_home_.string()};
  ScopedVariable home_{"HOME", (temp_.path() / "home").string()};
  fs::path file_ = config_home_ / "velto" / "config.json";

 private:
  mode_t old_umask_;
};

TEST_F(ConfigFile, PathIsInsideTheConfigurationFolder) { EXPECT_EQ(config_path(), file_); }

TEST_F(ConfigFile, MissingFileIsEmptyRecord) {
  EXPECT_EQ(load_config(), Config{});
  EXPECT_FALSE(fs::exists(config_home_)) << "reading must not create anything";
}

TEST_F(ConfigFile, UnreadableFileIsEmptyRecord) {
  fs::create_directories(file_);  // a folder where the file should be
  EXPECT_EQ(load_config(), Config{});
}

TEST_F(ConfigFile, MalformedFileIsLeftAlone) {
  const std::string content = "{\"api\":1,\"token\":\"vlt_x\"}";
  write_file(file_, content);
  EXPECT_EQ(load_config(), Config{});
  EXPECT_EQ(read_file(file_), content);
}

TEST_F(ConfigFile, SaveThenLoadGivesSameRecord) {
  const Config record{"https://h/api/", "vlt_line\nfeed \"q\" \xC3\xA9"};
  save_config(record);
  EXPECT_EQ(read_file(file_), format_config(record));
  EXPECT_EQ(load_config(), record);
}

TEST_F(ConfigFile, SavingEmptyRecordWithoutFileWrites34Bytes) {
  save_config({});
  EXPECT_EQ(read_file(file_), "{\n  \"api\": null,\n  \"token\": null\n}");
}

TEST_F(ConfigFile, RewriteDropsOtherMembersAndKeepsApi) {
  write_file(file_, R"({"token":"vlt_old","theme":"dark","api":"https://h"})");
  Config record = load_config();
  record.token.reset();
  save_config(record);
  EXPECT_EQ(read_file(file_), "{\n  \"api\": \"https://h\",\n  \"token\": null\n}");
}

TEST_F(ConfigFile, CreatedFoldersAndFileAreOwnerOnly) {
  save_config({std::nullopt, "vlt_secret"});
  EXPECT_EQ(mode_of(config_home_), 0700u);
  EXPECT_EQ(mode_of(config_home_ / "velto"), 0700u);
  EXPECT_EQ(mode_of(file_), 0600u);
}

TEST_F(ConfigFile, ExistingFolderKeepsItsMode) {
  fs::create_directories(config_home_);
  fs::permissions(config_home_, fs::perms(0755));
  save_config({std::nullopt, "vlt_secret"});
  EXPECT_EQ(mode_of(config_home_), 0755u);
  EXPECT_EQ(mode_of(config_home_ / "velto"), 0700u);
}

TEST_F(ConfigFile, ReplacedFileBecomesOwnerOnly) {
  write_file(file_, "old");
  fs::permissions(file_, fs::perms(0644));
  save_config({std::nullopt, "vlt_secret"});
  EXPECT_EQ(mode_of(file_), 0600u);
  EXPECT_EQ(load_config(), (Config{std::nullopt, "vlt_secret"}));
}

TEST_F(ConfigFile, SaveLeavesNoTemporaryFile) {
  save_config({std::nullopt, "vlt_1"});
  save_config({std::nullopt, "vlt_2"});
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"config.json"});
}

TEST_F(ConfigFile, FolderThatCannotBeCreatedEndsTheRun) {
  // A regular file where a folder is needed fails even for root.
  write_file(config_home_, "not a folder");
  EXPECT_EQ(test::failure_text([] { save_config({std::nullopt, "vlt_x"}); }),
            "error: could not save your login: Not a directory (os error 20)\n");
}

TEST_F(ConfigFile, FailedReplaceEndsTheRunAndRemovesTemporaryFile) {
  fs::create_directories(file_);  // rename cannot put a file over a folder
  EXPECT_EQ(test::failure_text([] { save_config({std::nullopt, "vlt_x"}); }),
            "error: could not save your login: Is a directory (os error 21)\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"config.json"});
}

// A save killed at any moment leaves the old or the new file, never a part.
TEST_F(ConfigFile, KilledSaveLeavesOldOrNewContent) {
  const Config first{"https://h", std::string(2 << 20, 'a')};
  const Config second{std::nullopt, std::string(1 << 20, 'b')};
  const std::string first_text = format_config(first);
  const std::string second_text = format_config(second);
  save_config(first);

  constexpr int rounds = 20;
  for (int round = 0; round < rounds; ++round) {
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(saved[0]);
      for (int i = 0;; ++i) {
        save_config(i % 2 == 0 ? second : first);
        if (::write(saved[1], "s", 1) != 1) ::_exit(3);
      }
    }
    ::close(saved[1]);
    // Let a varying number of saves complete, then strike at a varying
    // moment of the next one.
    char byte;
    for (int i = 0; i < round % 3; ++i) ASSERT_EQ(::read(saved[0], &byte, 1), 1);
    ::usleep(static_cast<useconds_t>(round * 700));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(saved[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child ended on its own";

    const std::string content = read_file(file_);
    EXPECT_TRUE(content == first_text || content == second_text)
        << "round " << round << ": " << content.size() << " bytes";
  }

  // What a kill can leave: its owner-only temporary file, never anything else.
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name == "config.json") continue;
    EXPECT_TRUE(name.starts_with("config.json.tmp-")) << name;
    EXPECT_EQ(mode_of(entry.path()), 0600u) << name;
    ++leftovers;
  }
  EXPECT_LE(leftovers, rounds);
  EXPECT_EQ(mode_of(file_), 0600u);
}

// Without HOME and XDG_CONFIG_HOME the folder is the user database's home.
class ConfigFileWithoutHome : public testing::Test {
 protected:
  ConfigFileWithoutHome() : old_directory_(fs::current_path()) {}
  ~ConfigFileWithoutHome() override { fs::current_path(old_directory_); }

  test::TempDir temp_;
  ScopedVariable xdg_{"XDG_CONFIG_HOME", std::nullopt};
  ScopedVariable home_{"HOME", std::nullopt};

 private:
  fs::path old_directory_;
};

TEST_F(ConfigFileWithoutHome, PathIsInTheUserDatabasesHome) {
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(config_path(), fs::path(entry->pw_dir) / ".config" / "velto" / "config.json");
}

// A user the database does not know has no file: reading finds nothing, and
// saving ends the run instead of writing below the current folder.
TEST_F(ConfigFileWithoutHome, UnknownUserReadsNothingAndSavesNowhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming a user without an entry needs root, as the tests have in CI";
  fs::permissions(temp_.path(), fs::perms(0777));  // a write there would succeed
  fs::current_path(temp_.path());
  // The user changes in a process started afresh, not in a copy of this one.
  test::FreshDeathTests fresh;
  EXPECT_EXIT(
      {
        constexpr uid_t unknown = 4242;
        if (::getpwuid(unknown) != nullptr) ::_exit(3);
        if (::setresgid(unknown, unknown, unknown) != 0 || ::setresuid(unknown, unknown, unknown) != 0) ::_exit(4);
        if (config_path().has_value() || !(load_config() == Config{})) ::_exit(5);
        std::fputs(test::failure_text([] { save_config({std::nullopt, "vlt_here"}); }).c_str(), stderr);
        ::_exit(fs::is_empty(fs::current_path()) ? 1 : 6);
      },
      testing::ExitedWithCode(1),
      "^error: could not save your login: no home folder is known \\(HOME is not an absolute path, and the user "
      "database names none\\)\n$");
}

}  // namespace
}  // namespace velto::config
