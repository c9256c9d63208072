#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_environment.h"
#include "platform/files.h"
#include "support/run_velto.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ScopedVariable;

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct FolderCase {
  const char* name;
  std::optional<std::string> xdg_config_home;
  std::optional<std::string> home;
  fs::path expected;
};

#ifndef __APPLE__
const FolderCase folder_cases[] = {
    {"xdg_absolute", "/x/conf", "/home/u", "/x/conf"},
    {"xdg_with_trailing_slash", "/x/conf/", "/home/u", "/x/conf/"},
    {"xdg_without_home", "/x/conf", std::nullopt, "/x/conf"},
    {"xdg_relative_ignored", "x/conf", "/home/u", "/home/u/.config"},
    {"xdg_dot_ignored", ".", "/home/u", "/home/u/.config"},
    {"xdg_empty_ignored", "", "/home/u", "/home/u/.config"},
    {"xdg_unset", std::nullopt, "/home/u", "/home/u/.config"},
    {"home_empty", std::nullopt, "", "."},
    {"nothing_set", std::nullopt, std::nullopt, "."},
    {"relative_xdg_and_empty_home", "conf", "", "."},
};
#else
const FolderCase folder_cases[] = {
    {"home", "/x/conf", "/Users/u", "/Users/u/Library/Application Support"},
    {"home_empty", std::nullopt, "", "."},
    {"nothing_set", std::nullopt, std::nullopt, "."},
};
#endif

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class UserConfigFolder : public testing::TestWithParam<FolderCase> {
 protected:
  ScopedVariable xdg_{"XDG_CONFIG_HOME", GetParam().xdg_config_home};
  ScopedVariable home_{"HOME", GetParam().home};
};

TEST_P(UserConfigFolder, FromEnvironment) { EXPECT_EQ(user_config_folder(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, UserConfigFolder, testing::ValuesIn(folder_cases),
                         [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

class Files : public testing::Test {
 protected:
  Files() : old_umask_(::umask(022)) {}
  ~Files() override { ::umask(old_umask_); }

  test::TempDir temp_;

 private:
  mode_t old_umask_;
};

TEST_F(Files, ReadGivesEveryByte) {
  std::string content = "\xEF\xBB\xBF\0\r\n\xFF"s;
  content += std::string(200000, 'x');  // longer than one read
  test::write_file(temp_.path() / "f", content);
  EXPECT_EQ(read_whole_file(temp_.path() / "f"), content);
}

TEST_F(Files, ReadEmptyFileIsEmptyText) {
  test::write_file(temp_.path() / "f", "");
  EXPECT_EQ(read_whole_file(temp_.path() / "f"), "");
}

TEST_F(Files, ReadFailures) {
  EXPECT_EQ(read_whole_file(temp_.path() / "missing"), std::nullopt);
  EXPECT_EQ(read_whole_file(temp_.path()), std::nullopt);  // a folder
}

TEST_F(Files, ReplaceCreatesMissingFolders) {
  const fs::path file = temp_.path() / "a" / "b" / "f";
  EXPECT_EQ(replace_file(file, "one"), std::nullopt);
  EXPECT_EQ(test::read_file(file), "one");
  EXPECT_EQ(mode_of(temp_.path() / "a"), 0700u);
  EXPECT_EQ(mode_of(temp_.path() / "a" / "b"), 0700u);
  EXPECT_EQ(mode_of(file), 0600u);
}

TEST_F(Files, ReplaceSwapsWholeContent) {
  const fs::path file = temp_.path() / "f";
  test::write_file(file, std::string(10000, 'o'));
  fs::permissions(file, fs::perms(0666));
  EXPECT_EQ(replace_file(file, "new"), std::nullopt);
  EXPECT_EQ(test::read_file(file), "new");
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(replace_file(file, ""), std::nullopt);
  EXPECT_EQ(test::read_file(file), "");
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"f"});
}

TEST_F(Files, ReplaceThroughLinkKeepsTheLink) {
  const fs::path target = temp_.path() / "kept" / "real.json";
  const fs::path link = temp_.path() / "f";
  test::write_file(target, "old");
  fs::create_symlink(target, link);
  EXPECT_EQ(replace_file(link, "new"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::read_file(target), "new");
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"f", "kept"}));
  EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"real.json"});
}

TEST_F(Files, ReplaceFailureGivesSystemError) {
  test::write_file(temp_.path() / "plain", "x");
  const std::optional<WriteError> error = replace_file(temp_.path() / "plain" / "f", "x");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, ENOTDIR);
  EXPECT_EQ(error->message, "Not a directory");
}

TEST_F(Files, ReplaceOverFolderFailsAndCleansUp) {
  fs::create_directories(temp_.path() / "f");
  const std::optional<WriteError> error = replace_file(temp_.path() / "f", "x");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, EISDIR);
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"f"});
}

}  // namespace
}  // namespace velto::platform
