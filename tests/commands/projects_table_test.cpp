/*
 * Pins the exact text of the project table and of the single project status against literals
 * written out here. List tests go through test::format_project_list, the helper that also supplies
 * the expected tables of the streaming tests, so these literals anchor those as well. Tests of the
 * escaped form call append_project_row directly and get a row without the heading. The expected
 * rows are put together from shared constants and spaces(), with widths of 28, 12 and 10 and one
 * space between columns.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/project_table.h"
#include "text/json_declared_reader.h"
#include "support/project_reference.h"

namespace velto::commands {
namespace {

using test::format_project_list;

// Ends in its newline, so tests append the expected rows directly.
const std::string heading = "NAME                         STATUS       TYPE       ADDRESS\n";

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// The test name counts columns from 1 while find counts from 0, hence 29, 42 and 53 below. Each
// start is the previous one plus that column's width and one space: 0 + 28 + 1, 29 + 12 + 1, 42 +
// 10 + 1.
TEST(ProjectList, HeadingColumnsStartAt1_30_43_54) {
  std::string text = format_project_list(api::Json::parse(R"([{"name":"a"}])"));
  ASSERT_TRUE(text.starts_with(heading));
  EXPECT_EQ(heading.find("STATUS"), 29u);
  EXPECT_EQ(heading.find("TYPE"), 42u);
  EXPECT_EQ(heading.find("ADDRESS"), 53u);
}

struct RowCase {
  const char* name;
  const char* record;
  // The expected row without the heading but with its newline.
  std::string row;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ProjectRow : public testing::TestWithParam<RowCase> {};

TEST_P(ProjectRow, LaysOutOneRecord) {
  // Wrapping the record in an array makes even a bare string an element of a list, which gets a
  // row of dashes. Passed on its own, the same string would count as no projects.
  api::Json list = api::Json::array({api::Json::parse(GetParam().record)});
  EXPECT_EQ(format_project_list(list), heading + GetParam().row);
}

// Names are cut and padded by characters; the heading's NAME column is 28 wide.
const std::string name_30 = "abcdefghijklmnopqrstuvwxyz0123";
// Globals in one source file are initialised in the order they are defined, so name_30 has to stay
// above this line.
const std::string name_27 = name_30.substr(0, 27);
std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// 30 two-byte letters; the cut falls after 27 letters, 54 bytes.
const std::string accented_30 = repeated("é", 30);
const std::string accented_27 = accented_30.substr(0, 54);

// The name is pasted in unescaped, so it must not hold quotes, backslashes or control characters.
// The cases with control characters therefore bypass JSON and hand their text to
// append_project_row.
std::string record(const std::string& name) {
  return R"({"name":")" + name + R"(","status":"live","type":"web","slug":"s"})";
}

// Everything after the name column and its separating space, which callers add themselves. "live"
// with 8 spaces fills 12 columns and "web" with 7 fills 10.
const std::string live_web_row_end =
    "live" + spaces(8) + " web" + spaces(7) + " https://s.veltohub.app\n";

// A cell longer than its column is kept whole and followed by one space: the 15 characters of
// building-images move the type 3 columns to the right, and the 14 of static-website move the
// address by 4. Missing members and members that are not strings both show a dash, also inside the
// address.
INSTANTIATE_TEST_SUITE_P(
    Records, ProjectRow,
    testing::Values(
        RowCase{"short_name", R"({"name":"Shop","status":"live","type":"web","slug":"shop"})",
                "Shop" + spaces(24) + " live" + spaces(8) + " web" + spaces(7) +
                    " https://shop.veltohub.app\n"},
        RowCase{
            "status_of_15_pushes_right",
            R"({"name":"n","status":"building-images","type":"web","slug":"s"})",
            "n" + spaces(27) + " building-images web" + spaces(7) + " https://s.veltohub.app\n"},
        RowCase{
            "long_type_pushes_address",
            R"({"name":"n","status":"live","type":"static-website","slug":"s"})",
            "n" + spaces(27) + " live" + spaces(8) + " static-website https://s.veltohub.app\n"},
        RowCase{"missing_type_and_slug", R"({"name":"n","status":"live"})",
                "n" + spaces(27) + " live" + spaces(8) + " -" + spaces(9) +
                    " https://-.veltohub.app\n"},
        RowCase{
            "non_string_members", R"({"name":5,"status":null,"type":true,"slug":["x"]})",
            "-" + spaces(27) + " -" + spaces(11) + " -" + spaces(9) + " https://-.veltohub.app\n"},
        RowCase{
            "not_an_object", R"("just text")",
            "-" + spaces(27) + " -" + spaces(11) + " -" + spaces(9) + " https://-.veltohub.app\n"}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// The characters of shown and the padding add up to 28 in each case, for plain and escaped names
// alike.
struct NameCase {
  const char* name;
  std::string project_name;
  std::string shown;  // the name column without its padding
  std::size_t padding;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameColumn : public testing::TestWithParam<NameCase> {};

TEST_P(NameColumn, CutsAndPadsByCharacters) {
  const NameCase& c = GetParam();
  api::Json list = api::Json::array({api::Json::parse(record(c.project_name))});
  EXPECT_EQ(format_project_list(list),
            heading + c.shown + spaces(c.padding) + " " + live_web_row_end);
}

// Even the longest name leaves one space of padding, since the cut comes after 27 characters in a
// column of 28. An empty name stays blank over the full width; the dash is for a name that is
// absent or not a string.
INSTANTIATE_TEST_SUITE_P(
    Names, NameColumn,
    testing::Values(NameCase{"five_characters", "Short", "Short", 23},
                    NameCase{"exactly_27", name_27, name_27, 1},
                    NameCase{"thirty_cut_to_27", name_30, name_27, 1},
                    NameCase{"twenty_eight_cut_to_27", name_30.substr(0, 28), name_27, 1},
                    NameCase{"multi_byte_cut_after_27_characters", accented_30, accented_27, 1},
                    NameCase{"four_byte_characters_cut_whole", repeated("😀", 30), repeated("😀", 27),
                             1},
                    NameCase{"multi_byte_short_padded_by_characters", "Café", "Café", 24},
                    NameCase{"empty_name", "", "", 28}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// On a terminal the columns are as wide as what is shown: a name is cut to
// the escapes and characters that fit, never inside an escape.
class EscapedNameColumn : public testing::TestWithParam<NameCase> {};

TEST_P(EscapedNameColumn, CutsAndPadsWhatIsShown) {
  const NameCase& c = GetParam();
  std::string text;
  // The row is appended to an empty string, so the comparison has no heading in it.
  append_project_row(text, {c.project_name, "live", "web", "s"}, text::TextForm::escaped);
  EXPECT_EQ(text, c.shown + spaces(c.padding) + " " + live_web_row_end);
}

// An escape goes in only if it ends within 27 columns. After 25 letters \n fits exactly; after 26
// it would reach 28 and is dropped, leaving 2 spaces. The four columns of \x07 after 24 letters
// would also reach 28, so 4 spaces remain.
INSTANTIATE_TEST_SUITE_P(
    Names, EscapedNameColumn,
    testing::Values(NameCase{"escape_counts_as_shown", "a\x1b[2Jb", "a\\e[2Jb", 21},
                    NameCase{"escape_that_fits_exactly", name_30.substr(0, 25) + "\n", name_30.substr(0, 25) + "\\n", 1},
                    NameCase{"escape_left_out_whole", name_30.substr(0, 26) + "\n", name_30.substr(0, 26), 2},
                    NameCase{"hex_escape_left_out_whole", name_30.substr(0, 24) + "\x07", name_30.substr(0, 24), 4},
                    NameCase{"plain_name_as_before", name_30, name_27, 1}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Padding follows the escaped width: up\r takes 4 of 12 columns and a\x9b takes 5 of 10. In the
// address the control character is percent-encoded as %1B instead of being shown as \e.
TEST(ProjectList, EscapedCellsPushByWhatIsShown) {
  std::string text;
  append_project_row(text, {"n", "up\r", "a\x9b", "s\x1b"}, text::TextForm::escaped);
  EXPECT_EQ(text, "n" + spaces(27) + " up\\r" + spaces(8) + " a\\x9b" + spaces(5) + " https://s%1B.veltohub.app\n");
}

// Rows keep the order of the input, b before a, and the long status in the first row leaves the
// columns of the second where the heading puts them.
TEST(ProjectList, RowsInServiceOrderOnlyOverflowingRowShifts) {
  api::Json list = api::Json::parse(R"([
    {"name":"b","status":"building-images","type":"web","slug":"b"},
    {"name":"a","status":"live","type":"api","slug":"a"}])");
  EXPECT_EQ(format_project_list(list), heading + "b" + spaces(27) + " building-images web" +
                                           spaces(7) + " https://b.veltohub.app\n" + "a" +
                                           spaces(27) + " live" + spaces(8) + " api" + spaces(7) +
                                           " https://a.veltohub.app\n");
}

// Anything but a list with elements gives this one line without a heading. An object holding a
// projects member is not unwrapped.
TEST(ProjectList, NoProjects) {
  for (const char* body : {"[]", "null", "{}", R"({"projects":[]})", R"("text")", "3"}) {
    EXPECT_EQ(format_project_list(api::Json::parse(body)), "No projects yet.\n") << body;
  }
}

// The project and deployment are JSON texts; text is the complete expected output.
struct StatusCase {
  const char* name;
  const char* project;
  const char* deployment;
  std::string text;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ProjectStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ProjectStatus, ShowsFourOrFiveLines) {
  const StatusCase& c = GetParam();
  // The two inputs are read differently: the project as a JSON value, the deployment straight into
  // a DeploymentRecord through its member list.
  EXPECT_EQ(format_project_status(api::Json::parse(c.project), text::read_json_record<DeploymentRecord, deployment_record_members>(c.deployment)), c.text);
}

// Its own status is set to "ignored" so that a status line taken from the project instead of the
// deployment would fail the test.
constexpr const char* shop = R"({"id":"p1","name":"My Shop","slug":"shop","status":"ignored"})";
// The first two lines for shop, written out by hand, so a change to its name or slug must be
// repeated here.
const std::string shop_head = "My Shop\n  address:   https://shop.veltohub.app\n";

// The fifth line depends on error being a string, not on its content: null and an object leave it
// out, while an empty string still prints the label with its trailing space. The deployment time
// is shown as sent, even when it is "yesterday". Unlike in the table, a name of 36 characters is
// not cut.
INSTANTIATE_TEST_SUITE_P(
    Deployments, ProjectStatus,
    testing::Values(
        StatusCase{"without_error", shop,
                   R"({"status":"deployed","deployed_at":"2024-05-01T10:00:00Z"})",
                   shop_head + "  status:    deployed\n  deployed:  2024-05-01T10:00:00Z\n"},
        StatusCase{
            "with_error", shop,
            R"({"status":"failed","deployed_at":"yesterday","error":"build broke"})",
            shop_head + "  status:    failed\n  deployed:  yesterday\n  last error: build broke\n"},
        StatusCase{"error_null", shop, R"({"status":"failed","deployed_at":"x","error":null})",
                   shop_head + "  status:    failed\n  deployed:  x\n"},
        StatusCase{"error_empty", shop, R"({"status":"failed","deployed_at":"x","error":""})",
                   shop_head + "  status:    failed\n  deployed:  x\n  last error: \n"},
        StatusCase{"error_not_text", shop,
                   R"({"status":"failed","deployed_at":"x","error":{"m":1}})",
                   shop_head + "  status:    failed\n  deployed:  x\n"},
        StatusCase{"deployment_null", shop, "null", shop_head + "  status:    -\n  deployed:  -\n"},
        StatusCase{"long_name_shown_whole",
                   R"({"name":"abcdefghijklmnopqrstuvwxyz0123456789","slug":"s"})",
                   R"({"status":"queued","deployed_at":"-"})",
                   "abcdefghijklmnopqrstuvwxyz0123456789\n  address:   https://s.veltohub.app\n"
                   "  status:    queued\n  deployed:  -\n"},
        StatusCase{
            "record_without_name_or_slug", R"({"id":"p1"})",
            R"({"status":"building","deployed_at":"now"})",
            "-\n  address:   https://-.veltohub.app\n  status:    building\n  deployed:  now\n"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::commands
