// POSIX only: checks POSIX modes and locks.
#include <fcntl.h>
#include <pwd.h>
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

#include "platform/file_trust.h"
#include "platform/files.h"
#include "support/fresh_death_tests.h"
#include "support/run_velto.h"
#include "support/scoped_environment.h"

namespace velto::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ScopedVariable;

// The permission bits with setuid, setgid and sticky, but without the file type. lstat does not
// follow a link, and a result of 0 can also mean that the call failed.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// The file at `path` read, replaced and judged through its place, as the
// configuration is.
std::optional<std::string> read_at(const fs::path& path, std::uintmax_t max_bytes) {
  // This helper and the two after it open a new place on each call, so a mode or owner changed
  // between calls is judged afresh.
  PlaceOpening opening = open_file_place(path, MissingFolders::stay_missing);
  auto* place = std::get_if<FilePlace>(&opening);
  // A refused folder, an error and a missing folder all become nullopt here, the same as a file
  // that could not be read. Tests that need to tell them apart look at the PlaceOpening itself.
  if (place == nullptr) return std::nullopt;
  return read_whole_file(*place, max_bytes).content;
}

// Returns nullopt on success, which is why the tests compare with std::nullopt to say that the
// save went through.
std::optional<WriteError> replace_at(const fs::path& path, std::string_view content) {
  PlaceOpening opening = open_file_place(path, MissingFolders::are_created);
  if (auto* error = std::get_if<WriteError>(&opening)) return *error;
  auto* place = std::get_if<FilePlace>(&opening);
  // What is left is neither a place nor an error, such as an untrusted folder. -1 is no errno
  // value, so it cannot be mistaken for a system error.
  if (place == nullptr) return WriteError{-1, "the place was refused"};
  auto written = replace_file(*place, content);
  // replace_file returns a variant too; whatever it holds other than a WriteError counts as
  // success here.
  if (auto* error = std::get_if<WriteError>(&written)) return *error;
  return std::nullopt;
}

// Joins two verdicts: a folder refused while the way is opened, and otherwise the trust of the
// file as the read found it. A folder is therefore reported before the file in it. An error or a
// missing folder gives nullopt, the same as nothing found.
std::optional<UntrustedPath> find_untrusted(const fs::path& path) {
  PlaceOpening opening = open_file_place(path, MissingFolders::stay_missing);
  if (auto* untrusted = std::get_if<UntrustedPath>(&opening)) return *untrusted;
  auto* place = std::get_if<FilePlace>(&opening);
  if (place == nullptr) return std::nullopt;
  // Only the verdict is used and the content is dropped; 1 << 20 limits the read to 1 MiB.
  const Trust trust = read_whole_file(*place, 1 << 20).trust;
  if (trust == Trust::trusted) return std::nullopt;
  // The path comes from the place and not from the argument, because behind a link the target is
  // the one to name: real.json in link_to_a_writable_file.
  return UntrustedPath{UntrustedPath::Kind::file, place->path(), trust};
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, and the tests compare with a literal list. A temporary
  // file left behind shows up as an extra name.
  std::sort(names.begin(), names.end());
  return names;
}

// The user database's home for the user running the tests.
fs::path database_home() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr ? fs::path(entry->pw_dir) : fs::path();
}

struct FolderCase {
  const char* name;
  // nullopt leaves the variable unset, which is a different case from setting it to empty text.
  std::optional<std::string> xdg_config_home;
  std::optional<std::string> home;
  fs::path expected;  // empty: the user database's home, then ".config"
};

// Either variable counts only when it is absolute: "x/conf" is passed over and HOME gives
// /home/u/.config, while /x/conf/ is taken as it stands, slash kept and no .config added. Rows
// with an empty expectation also drive the unknown-user test, so neither variable may give a
// usable folder in them.
const FolderCase folder_cases[] = {
    {"xdg_absolute", "/x/conf", "/home/u", "/x/conf"},
    {"xdg_with_trailing_slash", "/x/conf/", "/home/u", "/x/conf/"},
    {"xdg_without_home", "/x/conf", std::nullopt, "/x/conf"},
    {"xdg_relative_ignored", "x/conf", "/home/u", "/home/u/.config"},
    {"xdg_dot_ignored", ".", "/home/u", "/home/u/.config"},
    {"xdg_empty_ignored", "", "/home/u", "/home/u/.config"},
    {"xdg_unset", std::nullopt, "/home/u", "/home/u/.config"},
    {"home_empty", std::nullopt, "", {}},
    {"home_relative", std::nullopt, "home/u", {}},
    {"home_dot", std::nullopt, ".", {}},
    {"nothing_set", std::nullopt, std::nullopt, {}},
    {"relative_xdg_and_empty_home", "conf", "", {}},
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class UserConfigFolder : public testing::TestWithParam<FolderCase> {
 protected:
  // Members are built before the test body runs, so both variables are in place when
  // user_config_folder reads them.
  ScopedVariable xdg_{"XDG_CONFIG_HOME", GetParam().xdg_config_home};
  ScopedVariable home_{"HOME", GetParam().home};
};

TEST_P(UserConfigFolder, FromEnvironmentThenUserDatabase) {
  const fs::path expected = GetParam().expected.empty() ? database_home() / ".config" : GetParam().expected;
  EXPECT_EQ(user_config_folder(), expected);
}

// A user whom the database does not know, with no usable HOME, has no
// folder at all: never the current one.
TEST(UserConfigFolderOfUnknownUser, NoneWithoutAbsoluteHome) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming a user without an entry needs root, as the tests have in CI";
  // The user changes in a process started afresh, not in a copy of this one.
  test::FreshDeathTests fresh;
  for (const FolderCase& c : folder_cases) {
    // The other rows can be answered from the environment without asking the database.
    if (!c.expected.empty()) continue;
    // The exit code tells what happened: 0 no folder, 1 a folder was given, 3 the id has a
    // database entry after all, 4 the ids could not be changed. The group is set before the user,
    // since a process that has given up root may no longer change its group. _exit leaves at once,
    // without exit handlers or destructors.
    EXPECT_EXIT(
        {
          constexpr uid_t unknown = 4242;
          if (::getpwuid(unknown) != nullptr) ::_exit(3);
          if (::setresgid(unknown, unknown, unknown) != 0 || ::setresuid(unknown, unknown, unknown) != 0) ::_exit(4);
          ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg_config_home);
          ScopedVariable home("HOME", c.home);
          ::_exit(user_config_folder().has_value() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "")
        << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UserConfigFolder, testing::ValuesIn(folder_cases),
                         [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

class Files : public testing::Test {
 protected:
  // umask returns the old mask, which the destructor puts back. With 022 a folder asked for with
  // 0777 comes out as 0755, so the 0700 and 0600 expected below cannot be owed to a strict mask of
  // whoever runs the tests.
  Files() : old_umask_(::umask(022)) {}
  ~Files() override { ::umask(old_umask_); }

  test::TempDir temp_;

 private:
  mode_t old_umask_;
};

constexpr std::uintmax_t any_size = 1u << 30;

TEST_F(Files, ReadGivesEveryByte) {
  // The s suffix keeps the NUL, where a plain literal would end after the byte order mark. The
  // mark, the NUL, the CRLF and 0xFF, which UTF-8 never uses, would each show up a read that
  // treats the file as text.
  std::string content = "\xEF\xBB\xBF\0\r\n\xFF"s;
  content += std::string(200000, 'x');  // longer than one read
  test::write_file(temp_.path() / "f", content);
  EXPECT_EQ(read_at(temp_.path() / "f", any_size), content);
}

// An empty file was read and a missing one was not, so "" and nullopt must stay apart.
TEST_F(Files, ReadEmptyFileIsEmptyText) {
  test::write_file(temp_.path() / "f", "");
  EXPECT_EQ(read_at(temp_.path() / "f", any_size), "");
}

TEST_F(Files, ReadFailures) {
  EXPECT_EQ(read_at(temp_.path() / "missing", any_size), std::nullopt);
  EXPECT_EQ(read_at(temp_.path(), any_size), std::nullopt);  // a folder
}

struct KindCase {
  const char* name;
  // Makes the entry to be read. A lambda converts to this pointer only without captures, so a row
  // has nothing but the path to work with.
  void (*make)(const fs::path& file);
  std::optional<std::string> read;
};

// The limit is inclusive: with 100 allowed, 100 bytes come back, and 101 give nullopt instead of a
// shortened text. A blocking open of a FIFO without a writer would wait for ever and /dev/zero has
// no end, so those two rows would hang if the kind of file were not checked.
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

// Files already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ReadKind : public Files, public testing::WithParamInterface<KindCase> {};

// Only a regular file within the limit is read; nothing else is waited on.
TEST_P(ReadKind, OnlyASmallRegularFile) {
  const fs::path file = temp_.path() / "f";
  GetParam().make(file);
  EXPECT_EQ(read_at(file, 100), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadKind, testing::ValuesIn(kind_cases),
                         [](const testing::TestParamInfo<KindCase>& info) { return info.param.name; });

TEST_F(Files, ReplaceCreatesMissingFolders) {
  const fs::path file = temp_.path() / "a" / "b" / "f";
  EXPECT_EQ(replace_at(file, "one"), std::nullopt);
  EXPECT_EQ(test::read_file(file), "one");
  // Both new levels are checked, since the folder in between must be as private as the last one.
  EXPECT_EQ(mode_of(temp_.path() / "a"), 0700u);
  EXPECT_EQ(mode_of(temp_.path() / "a" / "b"), 0700u);
  EXPECT_EQ(mode_of(file), 0600u);
}

TEST_F(Files, ReplaceSwapsWholeContent) {
  const fs::path file = temp_.path() / "f";
  // The old file is longer and, after the next line, wider in mode than its replacement: 10000
  // bytes must become three and 0666 must become 0600. replace_at does not ask for the file's own
  // trust, so 0666 does not stop it.
  test::write_file(file, std::string(10000, 'o'));
  fs::permissions(file, fs::perms(0666));
  EXPECT_EQ(replace_at(file, "new"), std::nullopt);
  EXPECT_EQ(test::read_file(file), "new");
  EXPECT_EQ(mode_of(file), 0600u);
  // Empty content is a valid save: it leaves an empty file, not a missing one.
  EXPECT_EQ(replace_at(file, ""), std::nullopt);
  EXPECT_EQ(test::read_file(file), "");
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"f"});
}

TEST_F(Files, ReplaceThroughLinkKeepsTheLink) {
  const fs::path target = temp_.path() / "kept" / "real.json";
  const fs::path link = temp_.path() / "f";
  test::write_file(target, "old");
  fs::create_symlink(target, link);
  EXPECT_EQ(replace_at(link, "new"), std::nullopt);
  // A rename onto the link's own path would put a plain file there and leave the target at "old".
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::read_file(target), "new");
  // Both folders are listed, because a temporary file could be left beside the link or beside its
  // target.
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"f", "kept"}));
  EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"real.json"});
}

TEST_F(Files, ReplaceFailureGivesSystemError) {
  test::write_file(temp_.path() / "plain", "x");
  // "plain" is a file and cannot be passed through as a folder, so the error comes from opening
  // the place, before any content is written.
  const std::optional<WriteError> error = replace_at(temp_.path() / "plain" / "f", "x");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, ENOTDIR);
  EXPECT_EQ(error->message, "Not a directory");
}

TEST_F(Files, ReplaceOverFolderFailsAndCleansUp) {
  fs::create_directories(temp_.path() / "f");
  const std::optional<WriteError> error = replace_at(temp_.path() / "f", "x");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, EISDIR);
  // The failed save must leave the folder as the only entry, with no temporary file next to it.
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"f"});
}

struct FoundCase {
  const char* name;
  void (*make)(const fs::path& folder);  // folder "velto" holding "config.json"
  // nullopt means that nothing is reported; the test then returns before it compares the two
  // fields below.
  std::optional<UntrustedPath::Kind> kind;
  const char* untrusted;  // relative to the test's folder
  Trust trust;
};

// Modes are set explicitly because the umask would leave 0755 and 0644. Only the last folder
// becomes 0700; parents that create_directories makes keep 0755, which gives nobody else a write
// right.
void private_file(const fs::path& folder) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(0700));
  test::write_file(folder / "config.json", "{}");
  fs::permissions(folder / "config.json", fs::perms(0600));
}

// Read rights for everyone (0755, 0644) are accepted, while a single write bit for the group
// (0620, 0770) is not. A file or folder that does not exist yet is no finding, but a folder
// writable by all is one even while it is empty.
const FoundCase found_cases[] = {
    {"private", private_file, std::nullopt, "", Trust::trusted},
    {"no_file_yet", [](const fs::path& d) { fs::create_directory(d); fs::permissions(d, fs::perms(0700)); },
     std::nullopt, "", Trust::trusted},
    {"no_folder_yet", [](const fs::path&) {}, std::nullopt, "", Trust::trusted},
    {"readable_by_all", [](const fs::path& d) {
       private_file(d);
       fs::permissions(d, fs::perms(0755));
       fs::permissions(d / "config.json", fs::perms(0644));
     }, std::nullopt, "", Trust::trusted},
    {"group_writable_file", [](const fs::path& d) {
       private_file(d);
       fs::permissions(d / "config.json", fs::perms(0620));
     }, UntrustedPath::Kind::file, "velto/config.json", Trust::writable_by_others},
    {"group_writable_folder", [](const fs::path& d) {
       private_file(d);
       fs::permissions(d, fs::perms(0770));
     }, UntrustedPath::Kind::folder, "velto", Trust::writable_by_others},
    {"folder_writable_by_all_without_file", [](const fs::path& d) {
       fs::create_directory(d);
       fs::permissions(d, fs::perms(0777));
     }, UntrustedPath::Kind::folder, "velto", Trust::writable_by_others},
    {"link_to_a_writable_file", [](const fs::path& d) {
       // The folder and the link in it are private; the finding is about the file behind the link,
       // and the path names that file.
       private_file(d);
       fs::remove(d / "config.json");
       test::write_file(d.parent_path() / "real.json", "{}");
       fs::permissions(d.parent_path() / "real.json", fs::perms(0666));
       fs::create_symlink(d.parent_path() / "real.json", d / "config.json");
     }, UntrustedPath::Kind::file, "real.json", Trust::writable_by_others},
    {"link_into_a_writable_folder", [](const fs::path& d) {
       // The target is private at 0600, but whoever may write in its folder can swap it, so the
       // folder is what gets reported.
       private_file(d);
       fs::remove(d / "config.json");
       fs::create_directory(d.parent_path() / "shared");
       fs::permissions(d.parent_path() / "shared", fs::perms(0777));
       test::write_file(d.parent_path() / "shared" / "real.json", "{}");
       fs::permissions(d.parent_path() / "shared" / "real.json", fs::perms(0600));
       fs::create_symlink(d.parent_path() / "shared" / "real.json", d / "config.json");
     }, UntrustedPath::Kind::folder, "shared", Trust::writable_by_others},
    {"link_to_roots_device", [](const fs::path& d) {
       // Device nodes like this one are normally writable by everyone, yet no finding is expected;
       // ReadKind shows that its content is not read either.
       private_file(d);
       fs::remove(d / "config.json");
       fs::create_symlink("/dev/zero", d / "config.json");
     }, std::nullopt, "", Trust::trusted},
};

void PrintTo(const FoundCase& c, std::ostream* out) { *out << c.name; }

class FindUntrusted : public Files, public testing::WithParamInterface<FoundCase> {};

TEST_P(FindUntrusted, JudgesFolderLinkTargetAndFile) {
  const FoundCase& c = GetParam();
  // Ways are reported with their links resolved, so the expected paths must start from a resolved
  // root. Otherwise the comparison would fail wherever the temporary folder itself lies behind a
  // link.
  const fs::path root = fs::canonical(temp_.path());
  c.make(root / "velto");
  std::optional<UntrustedPath> found = find_untrusted(root / "velto" / "config.json");
  ASSERT_EQ(found.has_value(), c.kind.has_value());
  if (!found) return;
  EXPECT_EQ(found->kind, *c.kind);
  EXPECT_EQ(found->path, root / c.untrusted);
  EXPECT_EQ(found->trust, c.trust);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindUntrusted, testing::ValuesIn(found_cases),
                         [](const testing::TestParamInfo<FoundCase>& info) { return info.param.name; });

// ---- the way to the file: every folder from "/" down, judged as opened

enum class Reached { place, untrusted_folder, error };

struct WayCase {
  const char* name;
  void (*make)(const fs::path& root);  // the file is root/a/velto/config.json
  MissingFolders missing;
  Reached reached;
  const char* at;  // relative to root: the place's folder, or the untrusted folder
  // The errno expected with Reached::error; -1 stands for NoFolder, which carries no code.
  int error = 0;
};

// The mode is set in a second step because the umask cuts the one given at creation: 0777 would
// come out as 0755. A folder that exists already is kept and only changes its mode.
void folder_with_mode(const fs::path& folder, unsigned mode) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(mode));
}

const WayCase way_cases[] = {
    {"private_way", [](const fs::path& r) { private_file(r / "a" / "velto"); }, MissingFolders::stay_missing,
     Reached::place, "a/velto"},
    {"folder_above_writable_by_all", [](const fs::path& r) {
       // velto and the file are private, but whoever may write in a can rename velto and put
       // another folder in its place. The fault one level up is therefore enough to refuse the
       // way.
       private_file(r / "a" / "velto");
       fs::permissions(r / "a", fs::perms(0777));
     }, MissingFolders::stay_missing, Reached::untrusted_folder, "a"},
    {"folder_above_group_writable", [](const fs::path& r) {
       private_file(r / "a" / "velto");
       fs::permissions(r / "a", fs::perms(0775));
     }, MissingFolders::stay_missing, Reached::untrusted_folder, "a"},
    {"nothing_made_below_a_writable_folder", [](const fs::path& r) { folder_with_mode(r / "a", 0777); },
     MissingFolders::are_created, Reached::untrusted_folder, "a"},
    {"sticky_folder_above_with_own_entry", [](const fs::path& r) {
       // The same write right for all as in folder_above_writable_by_all, but with the sticky bit
       // others cannot rename or remove velto, which is the user's own.
       private_file(r / "a" / "velto");
       fs::permissions(r / "a", fs::perms(01777));
     }, MissingFolders::stay_missing, Reached::place, "a/velto"},
    {"own_folder_made_in_a_sticky_folder", [](const fs::path& r) { folder_with_mode(r / "a", 01777); },
     MissingFolders::are_created, Reached::place, "a/velto"},
    {"own_folder_sticky_is_no_exception", [](const fs::path& r) {
       // The folder that holds the file gets no sticky exception, although config.json in it is
       // the user's own: 01777 passes on a and is refused on velto.
       private_file(r / "a" / "velto");
       fs::permissions(r / "a" / "velto", fs::perms(01777));
     }, MissingFolders::stay_missing, Reached::untrusted_folder, "a/velto"},
    {"link_on_the_way_to_a_private_folder", [](const fs::path& r) {
       // The place reports the folder it really reached, real/velto, and not the path through the
       // link.
       private_file(r / "real" / "velto");
       fs::create_directory_symlink(r / "real", r / "a");
     }, MissingFolders::stay_missing, Reached::place, "real/velto"},
    {"link_on_the_way_into_a_writable_folder", [](const fs::path& r) {
       // The link lies in a private folder, but it leads through one that others may write in, and
       // that one is named.
       private_file(r / "shared" / "velto");
       fs::permissions(r / "shared", fs::perms(0777));
       fs::create_directory_symlink(r / "shared", r / "a");
     }, MissingFolders::stay_missing, Reached::untrusted_folder, "shared"},
    {"relative_link_up_and_over", [](const fs::path& r) {
       // A relative target is taken from the folder that holds the link: from root/a, ".." leads
       // to root and then down to b/velto.
       private_file(r / "b" / "velto");
       fs::create_directories(r / "a");
       fs::create_directory_symlink("../b/velto", r / "a" / "velto");
     }, MissingFolders::stay_missing, Reached::place, "b/velto"},
    {"link_to_itself", [](const fs::path& r) { fs::create_directory_symlink(r / "a", r / "a"); },
     MissingFolders::stay_missing, Reached::error, "", ELOOP},
    {"file_on_the_way", [](const fs::path& r) { test::write_file(r / "a", "x"); }, MissingFolders::are_created,
     Reached::error, "", ENOTDIR},
    {"missing_folder_left_missing", [](const fs::path&) {}, MissingFolders::stay_missing, Reached::error, "", -1},
};

void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

class PlaceWay : public Files, public testing::WithParamInterface<WayCase> {};

TEST_P(PlaceWay, JudgesEveryFolderAsOpened) {
  const WayCase& c = GetParam();
  // The folders above the root are judged as well, so the temporary folder must itself lie on a
  // way that passes, or each row would report a folder outside the test.
  const fs::path root = fs::canonical(temp_.path());
  c.make(root);
  PlaceOpening opening = open_file_place(root / "a" / "velto" / "config.json", c.missing);
  switch (c.reached) {
    case Reached::place: {
      auto* place = std::get_if<FilePlace>(&opening);
      ASSERT_NE(place, nullptr);
      EXPECT_EQ(place->folder_path, root / c.at);
      EXPECT_EQ(place->name, "config.json");
      // The mask drops the setgid and sticky bits. In own_folder_made_in_a_sticky_folder nothing
      // but open_file_place makes velto, so this also shows that it creates folders as 0700 under
      // a umask of 022.
      EXPECT_EQ(mode_of(root / c.at) & 0777, 0700u);
      break;
    }
    case Reached::untrusted_folder: {
      auto* untrusted = std::get_if<UntrustedPath>(&opening);
      ASSERT_NE(untrusted, nullptr);
      EXPECT_EQ(untrusted->kind, UntrustedPath::Kind::folder);
      EXPECT_EQ(untrusted->path, root / c.at);
      // The rows can break only the write rights, as a foreign owner takes root to set up;
      // PlaceWayOfAnotherUsersEntries covers that.
      EXPECT_EQ(untrusted->trust, Trust::writable_by_others);
      // The refusal must come before anything is made: with a at 0777, no velto may appear below
      // it.
      if (c.missing == MissingFolders::are_created) {
        EXPECT_FALSE(fs::exists(root / "a" / "velto"));
      }
      break;
    }
    case Reached::error:
      // A folder left missing comes back as an alternative of its own, so there is no code to
      // compare.
      if (c.error < 0) {
        EXPECT_TRUE(std::holds_alternative<NoFolder>(opening));
      } else {
        auto* error = std::get_if<WriteError>(&opening);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code, c.error);
      }
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceWay, testing::ValuesIn(way_cases),
                         [](const testing::TestParamInfo<WayCase>& info) { return info.param.name; });

// What another user owns on the way: their entry in a sticky folder, which
// they may swap, and their link.
TEST_F(Files, PlaceWayOfAnotherUsersEntries) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root, as the tests have in CI";
  const fs::path root = fs::canonical(temp_.path());
  private_file(root / "a" / "velto");
  fs::permissions(root / "a", fs::perms(01777));
  // chown takes bare numbers, so 4242 needs no entry in the user database.
  ASSERT_EQ(::chown((root / "a" / "velto").c_str(), 4242, 4242), 0);
  PlaceOpening opening = open_file_place(root / "a" / "velto" / "config.json", MissingFolders::stay_missing);
  auto* untrusted = std::get_if<UntrustedPath>(&opening);
  ASSERT_NE(untrusted, nullptr);
  // The sticky bit lets an entry's owner rename it, so user 4242 could swap velto. The fault is
  // reported on a, where the write right is, and not on velto.
  EXPECT_EQ(untrusted->path, root / "a");

  fs::remove_all(root / "a");
  private_file(root / "real" / "velto");
  fs::create_directory_symlink(root / "real", root / "a");
  // lchown changes the link itself; chown would follow it and give away real instead.
  ASSERT_EQ(::lchown((root / "a").c_str(), 4242, 4242), 0);
  opening = open_file_place(root / "a" / "velto" / "config.json", MissingFolders::stay_missing);
  // The assignment above replaced the variant's content, so the old pointer must not be used and
  // is fetched again.
  untrusted = std::get_if<UntrustedPath>(&opening);
  ASSERT_NE(untrusted, nullptr);
  // The link is named and not its target: real still belongs to the user, and only the link has a
  // foreign owner.
  EXPECT_EQ(untrusted->path, root / "a");
  EXPECT_EQ(untrusted->trust, Trust::other_owner);
}

TEST_F(Files, AnotherUsersFileIsUntrusted) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root, as the tests have in CI";
  const fs::path root = fs::canonical(temp_.path());
  private_file(root / "velto");
  // Only the file changes hands at first, so its folder still passes and the finding is about the
  // file.
  ASSERT_EQ(::chown((root / "velto" / "config.json").c_str(), 4242, 4242), 0);
  std::optional<UntrustedPath> found = find_untrusted(root / "velto" / "config.json");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, UntrustedPath::Kind::file);
  EXPECT_EQ(found->trust, Trust::other_owner);
  // Now both belong to 4242, and the folder is reported because opening the way comes before
  // reading the file.
  ASSERT_EQ(::chown((root / "velto").c_str(), 4242, 4242), 0);
  found = find_untrusted(root / "velto" / "config.json");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->kind, UntrustedPath::Kind::folder);
}

TEST_F(Files, ReplaceThroughLinkToNoFileIsRefused) {
  const fs::path link = temp_.path() / "f";
  fs::create_symlink("/dev/null", link);
  const std::optional<WriteError> error = replace_at(link, "secret");
  ASSERT_TRUE(error.has_value());
  // The message names the link as the caller gave it, so the path is not made canonical here.
  EXPECT_EQ(error->message, "'" + link.string() + "' is a link to something other than a regular file");
  EXPECT_TRUE(fs::is_symlink(link));
  // Run as root, a rename over the target would turn /dev/null into a plain file for the whole
  // system, so the device itself is checked too.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A temporary file of velto's naming that no writer holds is a killed save's
// and goes; one whose writer still holds it, and every other file, stays.
TEST_F(Files, ReplaceRemovesOnlyAbandonedTemporaries) {
  const fs::path file = temp_.path() / "f";
  test::write_file(file, "old");
  // Only the first two names start with "f.tmp-". The others come close without matching:
  // g.tmp-other goes with another file, f.tmp lacks the dash and f.tmpx has a letter in its place.
  for (const char* name : {"f.tmp-killed", "f.tmp-writing", "g.tmp-other", "f.tmp", "f.tmpx"}) {
    test::write_file(temp_.path() / name, "vlt_secret");
  }
  // The name matches but the entry is a folder, so it must stay.
  fs::create_directory(temp_.path() / "f.tmp-folder");
  // flock ties a lock to the open file and not to the process, so this descriptor stands in for
  // another writer although the save runs in the same process. An exclusive lock needs no write
  // access.
  const int writing = ::open((temp_.path() / "f.tmp-writing").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  ASSERT_EQ(::flock(writing, LOCK_EX), 0);

  // The lock has to be held during this call; closing the descriptor afterwards lets it go.
  EXPECT_EQ(replace_at(file, "new"), std::nullopt);
  ::close(writing);
  EXPECT_EQ(test::read_file(file), "new");
  // Of the matching names only f.tmp-killed is gone; the list is in byte order, where "-" comes
  // before "x".
  EXPECT_EQ(names_in(temp_.path()),
            (std::vector<std::string>{"f", "f.tmp", "f.tmp-folder", "f.tmp-writing", "f.tmpx", "g.tmp-other"}));
}

TEST_F(Files, ReplaceLeavesNoTemporaryBehindItself) {
  const fs::path file = temp_.path() / "f";
  // The first round creates f and the next two replace it, so both kinds of save are checked for
  // leftovers.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(replace_at(file, "v" + std::to_string(i)), std::nullopt);
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"f"});
}

}  // namespace
}  // namespace velto::platform
