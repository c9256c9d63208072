// POSIX only: checks POSIX modes and locks.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_exposure.h"
#include "platform/files.h"
#include "support/run_velto.h"
#include "support/scoped_environment.h"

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

constexpr std::uintmax_t any_size = 1u << 30;

TEST_F(Files, ReadGivesEveryByte) {
  std::string content = "\xEF\xBB\xBF\0\r\n\xFF"s;
  content += std::string(200000, 'x');  // longer than one read
  test::write_file(temp_.path() / "f", content);
  EXPECT_EQ(read_whole_file(temp_.path() / "f", any_size), content);
}

TEST_F(Files, ReadEmptyFileIsEmptyText) {
  test::write_file(temp_.path() / "f", "");
  EXPECT_EQ(read_whole_file(temp_.path() / "f", any_size), "");
}

TEST_F(Files, ReadFailures) {
  EXPECT_EQ(read_whole_file(temp_.path() / "missing", any_size), std::nullopt);
  EXPECT_EQ(read_whole_file(temp_.path(), any_size), std::nullopt);  // a folder
}

struct KindCase {
  const char* name;
  void (*make)(const fs::path& file);
  std::optional<std::string> read;
};

const KindCase kind_cases[] = {
    {"at_the_limit", [](const fs::path& f) { test::write_file(f, std::string(100, 'x')); }, std::string(100, 'x')},
    {"one_byte_over", [](const fs::path& f) { test::write_file(f, std::string(101, 'x')); }, std::nullopt},
    {"fifo_without_writer", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, std::nullopt},
    {"link_to_dev_zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, std::nullopt},
    {"link_to_a_folder", [](const fs::path& f) { fs::create_symlink(f.parent_path(), f); }, std::nullopt},
    {"link_to_a_file", [](const fs::path& f) {
       test::write_file(f.string() + ".real", "linked");
       fs::create_symlink(f.string() + ".real", f);
     }, "linked"},
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class ReadKind : public Files, public testing::WithParamInterface<KindCase> {};

// Only a regular file within the limit is read; nothing else is waited on.
TEST_P(ReadKind, OnlyASmallRegularFile) {
  const fs::path file = temp_.path() / "f";
  GetParam().make(file);
  EXPECT_EQ(read_whole_file(file, 100), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadKind, testing::ValuesIn(kind_cases),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.name; });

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

struct FoundCase {
  const char* name;
  void (*make)(const fs::path& folder);  // folder "velto" holding "config.json"
  std::optional<ExposedPath::Kind> kind;
  const char* exposed;  // relative to the test's folder
  Exposure exposure;
};

void private_file(const fs::path& folder) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(0700));
  test::write_file(folder / "config.json", "{}");
  fs::permissions(folder / "config.json", fs::perms(0600));
}

const FoundCase found_cases[] = {
    {"private", private_file, std::nullopt, "", Exposure::none},
    {"no_file_yet", [](const fs::path& d) { fs::create_directory(d); fs::permissions(d, fs::perms(0700)); },
     std::nullopt, "", Exposure::none},
    {"no_folder_yet", [](const fs::path&) {}, std::nullopt, "", Exposure::none},
    {"readable_by_all", [](const fs::path& d) {
       private_file(d);
       fs::permissions(d, fs::perms(0755));
       fs::permissions(d / "config.json", fs::perms(0644));
     }, std::nullopt, "", Exposure::none},
    {"group_writable_file", [](const fs::path& d) {
       private_file(d);
       fs::permissions(d / "config.json", fs::perms(0620));
     }, ExposedPath::Kind::file, "velto/config.json", Exposure::writable_by_others},
    {"group_writable_folder", [](const fs::path& d) {
       private_file(d);
       fs::permissions(d, fs::perms(0770));
     }, ExposedPath::Kind::folder, "velto", Exposure::writable_by_others},
    {"folder_writable_by_all_without_file", [](const fs::path& d) {
       fs::create_directory(d);
       fs::permissions(d, fs::perms(0777));
     }, ExposedPath::Kind::folder, "velto", Exposure::writable_by_others},
    {"link_to_a_writable_file", [](const fs::path& d) {
       private_file(d);
       fs::remove(d / "config.json");
       test::write_file(d.parent_path() / "real.json", "{}");
       fs::permissions(d.parent_path() / "real.json", fs::perms(0666));
       fs::create_symlink(d.parent_path() / "real.json", d / "config.json");
     }, ExposedPath::Kind::file, "real.json", Exposure::writable_by_others},
    {"link_into_a_writable_folder", [](const fs::path& d) {
       private_file(d);
       fs::remove(d / "config.json");
       fs::create_directory(d.parent_path() / "shared");
       fs::permissions(d.parent_path() / "shared", fs::perms(0777));
       test::write_file(d.parent_path() / "shared" / "real.json", "{}");
       fs::permissions(d.parent_path() / "shared" / "real.json", fs::perms(0600));
       fs::create_symlink(d.parent_path() / "shared" / "real.json", d / "config.json");
     }, ExposedPath::Kind::folder, "shared", Exposure::writable_by_others},
    {"link_to_roots_device", [](const fs::path& d) {
       private_file(d);
       fs::remove(d / "config.json");
       fs::create_symlink("/dev/zero", d / "config.json");
     }, std::nullopt, "", Exposure::none},
};

void PrintTo(const FoundCase& c, std::ostream* out) { *out << c.name; }

class FindExposure : public Files, public testing::WithParamInterface<FoundCase> {};

TEST_P(FindExposure, JudgesFolderLinkTargetAndFile) {
  const FoundCase& c = GetParam();
  const fs::path root = fs::canonical(temp_.path());
  c.make(root / "velto");
  std::optional<ExposedPath> found = find_exposure(root / "velto" / "config.json");
  ASSERT_EQ(found.has_value(), c.kind.has_value());
  if (!found) return;
  EXPECT_EQ(found->kind, *c.kind);
  EXPECT_EQ(found->path, root / c.exposed);
  EXPECT_EQ(found->exposure, c.exposure);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindExposure, testing::ValuesIn(found_cases),
                         [](const testing::TestParamInfo<FoundCase>& info) { return info.param.name; });

TEST_F(Files, FindExposureOfAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root, as the tests have in CI";
  const fs::path root = fs::canonical(temp_.path());
  private_file(root / "velto");
  ASSERT_EQ(::chown((root / "velto" / "config.json").c_str(), 4242, 4242), 0);
  std::optional<ExposedPath> found = find_exposure(root / "velto" / "config.json");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, ExposedPath::Kind::file);
  EXPECT_EQ(found->exposure, Exposure::other_owner);
  ASSERT_EQ(::chown((root / "velto").c_str(), 4242, 4242), 0);
  found = find_exposure(root / "velto" / "config.json");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, ExposedPath::Kind::folder);
}

TEST_F(Files, ReplaceThroughLinkToNoFileIsRefused) {
  const fs::path link = temp_.path() / "f";
  fs::create_symlink("/dev/null", link);
  const std::optional<WriteError> error = replace_file(link, "secret");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, "'" + link.string() + "' is a link to something other than a regular file");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A temporary file of velto's naming that no writer holds is a killed save's
// and goes; one whose writer still holds it, and every other file, stays.
TEST_F(Files, ReplaceRemovesOnlyAbandonedTemporaries) {
  const fs::path file = temp_.path() / "f";
  test::write_file(file, "old");
  for (const char* name : {"f.tmp-killed", "f.tmp-writing", "g.tmp-other", "f.tmp", "f.tmpx"}) {
    test::write_file(temp_.path() / name, "vlt_secret");
  }
  fs::create_directory(temp_.path() / "f.tmp-folder");
  const int writing = ::open((temp_.path() / "f.tmp-writing").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  ASSERT_EQ(::flock(writing, LOCK_EX), 0);

  EXPECT_EQ(replace_file(file, "new"), std::nullopt);
  ::close(writing);
  EXPECT_EQ(test::read_file(file), "new");
  EXPECT_EQ(names_in(temp_.path()),
            (std::vector<std::string>{"f", "f.tmp", "f.tmp-folder", "f.tmp-writing", "f.tmpx", "g.tmp-other"}));
}

TEST_F(Files, ReplaceLeavesNoTemporaryBehindItself) {
  const fs::path file = temp_.path() / "f";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(replace_file(file, "v" + std::to_string(i)), std::nullopt);
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"f"});
}

}  // namespace
}  // namespace velto::platform
