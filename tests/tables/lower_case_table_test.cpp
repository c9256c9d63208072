/*
 * Runs the table generator as a separate program on small Unicode excerpts and checks what it
 * leaves behind. A good run must reproduce the expected source file byte for byte; a bad
 * SpecialCasing.txt must give status 1, one exact message and no output file. Both tests build
 * their command line with the same helper and write into a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_velto.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

const fs::path unicode_fixture = fs::path(VELTO_TABLE_FIXTURES) / "lower_case_table";

// Excerpts of the three files, with lines of each kind that is left out:
// no lower-case form, a conditional or one-character special casing, other
// properties than the two the final-sigma rule reads.
std::vector<std::string> lower_case_arguments(const fs::path& special_casing, const fs::path& output) {
  // The order is fixed: three inputs, then the file to write. Only the special casing varies, so a
  // failure can be traced to it.
  return {(unicode_fixture / "input" / "UnicodeData.txt").string(), special_casing.string(),
          (unicode_fixture / "input" / "DerivedCoreProperties.txt").string(), output.string()};
}

TEST(LowerCaseTable, WritesTheTablesOfTheUnicodeData) {
  TempDir out;
  const fs::path table = out.path() / "lower_case_table_data.cpp";
  const RunResult run =
      run_program(VELTO_LOWER_CASE_TABLE_PROGRAM, lower_case_arguments(unicode_fixture / "input" / "SpecialCasing.txt", table));
  // Stops here on failure, showing the program's own error instead of a comparison with a table
  // that was not written.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(table), read_file(unicode_fixture / "expected" / "lower_case_table_data.cpp"));
}

struct BadUnicodeData {
  const char* name;
  std::optional<std::string> special_casing;  // none: the file does not exist
  const char* message;
};

// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const BadUnicodeData& input, std::ostream* out) { *out << input.name; }

class LowerCaseTableBadInput : public testing::TestWithParam<BadUnicodeData> {};

TEST_P(LowerCaseTableBadInput, FailsNamingTheFileAndWritesNothing) {
  TempDir out;
  const fs::path special_casing = out.path() / "SpecialCasing.txt";
  // Without content the path is still passed on, but nothing exists there.
  if (GetParam().special_casing) write_file(special_casing, *GetParam().special_casing);
  const fs::path table = out.path() / "table.cpp";
  const RunResult run = run_program(VELTO_LOWER_CASE_TABLE_PROGRAM, lower_case_arguments(special_casing, table));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velto-lower-case-table: " + std::string(GetParam().message) + " '" + special_casing.string() + "'\n");
  // The file must be absent altogether, not just empty or partly written.
  EXPECT_FALSE(fs::exists(table));
}

// The second case maps U+0130 to 0069 0307 0069 0307, four characters where three fit, and has no
// condition that would leave the line out.
INSTANTIATE_TEST_SUITE_P(
    Cases, LowerCaseTableBadInput,
    testing::Values(BadUnicodeData{"missing", std::nullopt, "cannot read"},
                    // FullLowerCase holds three characters.
                    BadUnicodeData{"four_characters", "0130; 0069 0307 0069 0307; 0130; 0130; # TOO LONG\n",
                             "a lower-case form longer than the table holds in"}),
    [](const testing::TestParamInfo<BadUnicodeData>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::test
