/*
 * Runs the root table generator on certificate files and compares everything it writes with stored
 * results. The tests share one argument list, the output folder followed by the inputs, and each
 * works in its own temporary folder. Besides the contents, they check that a second run with the
 * same input leaves file times alone, and that one bad input fails the run with a message naming
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_velto.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

const fs::path root_fixture = fs::path(VELTO_TABLE_FIXTURES) / "root_table";

// As the build passes them: sorted by path. The two "shared" roots have one
// subject, and so one hash, which sorts below that of "other"; the second
// file holds two certificates and the first file ends without a newline.
std::vector<std::string> root_arguments(const fs::path& folder) {
  std::vector<std::string> words{folder.string()};
  for (const char* name : {"other.crt", "shared_first.crt", "shared_second.crt"}) {
    words.push_back((root_fixture / "input" / name).string());
  }
  return words;
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(RootTable, WritesTheBundleTheRootsAndTheirTable) {
  TempDir out;
  const RunResult run = run_program(VELTO_ROOT_TABLE_PROGRAM, root_arguments(out.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  // Three inputs and three roots, but the numbers do not follow the order of the table, where
  // 0.der comes last.
  for (const char* name : {"ca_bundle.pem", "roots/0.der", "roots/1.der", "roots/2.der"}) {
    EXPECT_EQ(read_file(out.path() / name), read_file(root_fixture / "expected" / name)) << name;
  }
  // The generated source names the .der files by their full path, which differs in each run; the
  // placeholder makes it comparable.
  EXPECT_EQ(replaced(read_file(out.path() / "root_table_data.cpp"), out.path().string(), "@FOLDER@"),
            read_file(root_fixture / "expected" / "root_table_data.cpp"));
}

// The build then has nothing to recompile.
TEST(RootTable, LeavesUnchangedFilesAlone) {
  TempDir out;
  ASSERT_EQ(run_program(VELTO_ROOT_TABLE_PROGRAM, root_arguments(out.path())).status, 0);
  // A full day back, so that a rewritten file shows a clearly different time even where the file
  // system stores times coarsely.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
  const std::vector<fs::path> files{out.path() / "ca_bundle.pem", out.path() / "root_table_data.cpp",
                                    out.path() / "roots" / "0.der"};
  // Set between the two runs: the second one has to find the files already there with the same
  // content.
  for (const fs::path& file : files) fs::last_write_time(file, long_ago);
  ASSERT_EQ(run_program(VELTO_ROOT_TABLE_PROGRAM, root_arguments(out.path())).status, 0);
  for (const fs::path& file : files) EXPECT_EQ(fs::last_write_time(file), long_ago) << file;
}

struct BadRoot {
  const char* name;
  std::optional<std::string> content;  // none: the file does not exist
  const char* message;
};

// Lets GoogleTest print the case's name in place of the struct's raw bytes.
void PrintTo(const BadRoot& input, std::ostream* out) { *out << input.name; }

class RootTableBadInput : public testing::TestWithParam<BadRoot> {};

TEST_P(RootTableBadInput, FailsNamingTheFile) {
  TempDir out;
  const fs::path input = out.path() / "input.crt";
  if (GetParam().content) write_file(input, *GetParam().content);
  // The good files come first, so the bad one has to fail the run even after three that can be
  // read.
  std::vector<std::string> words = root_arguments(out.path());
  words.push_back(input.string());
  const RunResult run = run_program(VELTO_ROOT_TABLE_PROGRAM, words);
  EXPECT_EQ(run.status, 1);
  // The whole error output is compared, so an additional line fails the test too.
  EXPECT_EQ(run.err, "velto-root-table: " + std::string(GetParam().message) + " '" + input.string() + "'\n");
}

// The last case has both PEM marker lines, so finding them is not enough: the content between them
// must be a certificate as well. Each name becomes part of the test's name, where only letters,
// digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Cases, RootTableBadInput,
                         testing::Values(BadRoot{"missing", std::nullopt, "cannot read"},
                                         BadRoot{"empty", "", "no certificate in"},
                                         BadRoot{"not_pem", "certificate\n", "no certificate in"},
                                         BadRoot{"cut_short",
                                                  "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n",
                                                  "no certificate in"}),
                         [](const testing::TestParamInfo<BadRoot>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::test
