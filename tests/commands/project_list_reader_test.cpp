/*
 * Checks that a project table built from JSON arriving in pieces equals, byte for byte, the table
 * laid out from the same JSON parsed whole. Each body takes two paths: streamed_table feeds it to
 * a ProjectListReader and collects the output, while test::format_project_list formats the parsed
 * document. Expected tables are computed, not written out, so a layout change must reach both
 * paths. The reader gets the full body before its table is written. StreamedTable varies the shape
 * of the list, and CountedCells varies the length and characters of the cells in both text forms.
 */
#include "commands/project_list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/json.h"
#include "commands/project_table.h"
#include "support/json_trace.h"
#include "support/project_reference.h"

namespace velto::commands {
namespace {

// What `projects` prints when the list arrives in pieces of `piece_size`.
std::string streamed_table(std::string_view body, std::size_t piece_size,
                           text::TextForm form = text::TextForm::as_sent) {
  // A fresh reader for each call keeps one piece size from seeing what another left behind.
  ProjectListReader reader;
  // A failed feed replaces the whole answer: write_table is not called, so rows read before the
  // failure do not show up.
  if (!test::feed_in_pieces_of(reader, body, piece_size)) return std::string(no_projects_text);
  std::string table;
  // The sink appends because the table may come out in several pieces; assigning would keep just
  // the last one.
  reader.write_table([&table](std::string_view piece) { table += piece; }, form);
  return table;
}

struct ListCase {
  const char* name;
  // A std::string, not a C string, so that a body can hold a NUL: nul_after_the_list passes the
  // length 22, which is 17 bytes of list, the NUL and 4 bytes after it.
  std::string body;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the object's bytes, so it must stay in the namespace of ListCase.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class StreamedTable : public testing::TestWithParam<ListCase> {};

// The table built from the arriving pieces is the one of the parsed list.
TEST_P(StreamedTable, IsTheTableOfTheParsedList) {
  const std::string& body = GetParam().body;
  const std::string expected = test::format_project_list(api::parse_json_document(body));
  // One more than the body's size gives a single piece and stays above zero for the empty body.
  // Pieces of one byte split every escape, literal and multi-byte character; pieces of 7 put the
  // cuts at shifting places in the records.
  for (std::size_t piece_size : {body.size() + 1, std::size_t{1}, std::size_t{7}}) {
    EXPECT_EQ(streamed_table(body, piece_size), expected) << "pieces of " << piece_size;
  }
}

// The cases cover what a streaming reader must decide without seeing the whole: a repeated member,
// where the second slug is a number and so replaces a text with a non-text; a member name that
// matches only once its escapes are decoded; and name or slug members nested deeper than the
// record. In others the fault comes after a complete record, as with the extra bracket in
// invalid_at_the_very_end, so rows already gathered must still give way to whatever the parsed
// document yields. The last argument turns each case name into the test's name, so names must be
// unique within the list.
INSTANTIATE_TEST_SUITE_P(
    Lists, StreamedTable,
    testing::Values(
        ListCase{"two_projects", R"([{"id":"p1","name":"Shop","status":"live","type":"web","slug":"shop"},
                                    {"name":"Caf\u00e9 \u00dcn\u00f6","status":"building","slug":"cafe"}])"},
        ListCase{"members_in_any_order", R"([{"slug":"s","type":"t","status":"u","name":"n"}])"},
        ListCase{"long_and_escaped_name",
                 R"([{"name":"A name of well over twenty-seven characters \"quoted\"","slug":"x"}])"},
        ListCase{"texts_longer_than_one_length_digit",
                 R"([{"name":")" + std::string(200, 'n') + R"(","slug":")" + std::string(20'000, 's') +
                     R"(","status":"\u0000"}])"},
        ListCase{"later_member_wins", R"([{"name":"first","name":"second","slug":"a","slug":7}])"},
        ListCase{"escaped_member_names", R"([{"na\u006de":"escaped","\u0073lug":"s"}])"},
        ListCase{"values_of_other_kinds",
                 R"([{"name":{"name":"inner"},"status":["live"],"type":null,"slug":true}])"},
        ListCase{"deeper_names_are_not_members", R"([{"owner":{"name":"Ann","slug":"ann"},"id":"p"}])"},
        ListCase{"elements_that_are_no_objects", R"([1,"shop",null,[{"name":"x"}],{"name":"real"}])"},
        ListCase{"empty_object", "[{}]"},
        ListCase{"empty_list", "[]"},
        ListCase{"object_instead_of_list", R"({"name":"x","slug":"y","projects":[{"name":"z"}]})"},
        ListCase{"string_instead_of_list", R"("projects")"},
        ListCase{"null", "null"},
        ListCase{"invalid_at_the_very_end", R"([{"name":"Shop","slug":"shop"}]])"},
        ListCase{"cut_off", R"([{"name":"Shop","slug":"shop"})"},
        ListCase{"invalid_utf8_in_an_unread_member", "[{\"name\":\"Shop\",\"note\":\"\xC3\x28\"}]"},
        ListCase{"byte_order_mark", "\xEF\xBB\xBF[{\"name\":\"Shop\"}]"},
        ListCase{"nul_after_the_list", std::string("[{\"name\":\"Shop\"}]\0junk", 22)},
        ListCase{"nothing", ""}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// A list whose rows fill several blocks and go out in several pieces.
TEST(StreamedTable, OfALongListIsTheTableOfTheParsedList) {
  std::string body = "[";
  // Each record takes 75 bytes plus its number twice, so the body is about 3.4 million bytes and
  // arrives in a little over 200 pieces of 16 KiB. The number in name and slug makes each row
  // unique, so a lost, repeated or swapped row changes the table.
  for (int i = 0; i < 40'000; ++i) {
    std::string n = std::to_string(i);
    if (i > 0) body += ',';
    body += R"({"name":"Pr\u00fcfstand )" + n + R"(","status":"live","type":"web","slug":"load-test-)" + n + R"("})";
  }
  body += "]";
  EXPECT_EQ(streamed_table(body, 16 * 1024), test::format_project_list(api::parse_json_document(body)));
}

// Cells are counted as they are kept, and a name is kept only as far as its
// column shows it: cut there, escaped or not, the row must be the one laid
// out from the whole record.
std::string record_with(const std::string& name, const std::string& status = "live") {
  return R"({"name":")" + name + R"(","status":")" + status + R"(","type":"web","slug":"s"})";
}

std::string times(std::string_view part, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += part;
  return text;
}

// Shared by the Names and HeldCells lists below. Here the body of a case is one or more list
// elements joined by commas, without the brackets.
class CountedCells : public testing::TestWithParam<ListCase> {};

TEST_P(CountedCells, AreLaidOutAsTheWholeRecordsAre) {
  const std::string body = "[" + GetParam().body + "]";
  const api::Json list = api::parse_json_document(body);
  // Both forms run on the same input because they cut names at different places: an escape takes
  // more columns than the character it stands for.
  for (text::TextForm form : {text::TextForm::as_sent, text::TextForm::escaped}) {
    const std::string expected = test::format_project_list(list, form);
    for (std::size_t piece_size : {body.size() + 1, std::size_t{1}, std::size_t{5}}) {
      EXPECT_EQ(streamed_table(body, piece_size, form), expected)
          << (form == text::TextForm::escaped ? "escaped" : "as sent") << ", pieces of " << piece_size;
    }
  }
}

// The names sit around the cut after 27 characters in a column of 28. In
// escape_at_the_end_of_the_column, 26 letters and a two-column \e would need 28 columns, so the
// escaped form stops after the letters. In four_byte_letters_whole, 29 characters take 116 bytes
// and 27 of them take 108, so counting bytes would cut far too early.
INSTANTIATE_TEST_SUITE_P(
    Names, CountedCells,
    testing::Values(
        ListCase{"two_byte_letter_across_the_cut", record_with(std::string(26, 'a') + times("\\u00e9", 3))},
        ListCase{"three_byte_letters_at_the_cut", record_with(std::string(25, 'a') + times("\\u6771", 4))},
        ListCase{"four_byte_letters_whole", record_with(times("\\ud83d\\ude80", 29))},
        ListCase{"twenty_seven_then_one_more_beyond_ascii", record_with(std::string(27, 'a') + "\\u00fc")},
        ListCase{"twenty_eight_ascii", record_with(std::string(28, 'a'))},
        ListCase{"escape_at_the_end_of_the_column", record_with(std::string(26, 'a') + "\\u001b[2J")},
        ListCase{"escape_before_a_letter_beyond_ascii", record_with(std::string(24, 'a') + "\\n\\u00e9\\u00e9")},
        ListCase{"c1_control_at_the_cut", record_with(std::string(26, 'a') + "\\u009b\\u009b")},
        ListCase{"backslash_at_the_cut", record_with(std::string(26, 'a') + "\\\\")},
        ListCase{"empty_cells", R"({"name":"","status":"","type":"","slug":""})"},
        ListCase{"status_beyond_ascii_and_long",
                 record_with("n", times("\\u00e9", 200)) + "," + record_with("n", std::string(70, 's'))},
        ListCase{"status_of_letters_beyond_ascii_shorter_than_its_column", record_with("n", "d\\u00e9j\\u00e0")},
        ListCase{"mixed_rows", record_with("Caf\\u00e9") + ",1," + record_with(times("\\u0416", 40)) + ",{}"}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// Held cells are copied by stores of a fixed size and padded by another:
// texts around that size, around each column's width and a slug encoded
// into a buffer of its own must all come out as laid out one by one.
std::string record_of(const std::string& name, const std::string& status, const std::string& type,
                      const std::string& slug) {
  // As in record_with, the four texts are JSON source and must arrive escaped.
  return R"({"name":")" + name + R"(","status":")" + status + R"(","type":")" + type + R"(","slug":")" + slug +
         R"("})";
}

// Gives all four cells the same size, so one call tries that length against the name, status, type
// and slug handling together.
std::string cells_of(std::size_t size) {
  const std::string text(size, 'c');
  return record_of(text, text, text, text);
}

// Sizes come in threes around 16, 32 and 64 bytes, one below, equal and one above. Bytes and
// characters are kept apart: 16 two-byte letters fill 32 bytes but only 16 columns, and a leading
// "a" makes that 33 bytes. Status is tried at 11, 12 and 13 characters and type at 9, 10 and 11,
// around their widths of 12 and 10, where padding runs out and the row starts to shift.
INSTANTIATE_TEST_SUITE_P(
    HeldCells, CountedCells,
    testing::Values(
        ListCase{"cells_of_0_1_and_2_bytes", cells_of(0) + "," + cells_of(1) + "," + cells_of(2)},
        ListCase{"cells_of_about_a_store", cells_of(15) + "," + cells_of(16) + "," + cells_of(17) + "," +
                                               cells_of(31) + "," + cells_of(32) + "," + cells_of(33)},
        ListCase{"cells_of_two_stores_and_more", cells_of(63) + "," + cells_of(64) + "," + cells_of(65) + "," +
                                                     cells_of(300)},
        ListCase{"names_of_32_and_33_bytes_beyond_ascii",
                 record_with(times("\\u00e9", 16)) + "," + record_with("a" + times("\\u00e9", 16)) + "," +
                     record_with(times("\\u6771", 11))},
        ListCase{"status_and_type_at_their_widths",
                 record_of("n", std::string(11, 's'), std::string(9, 't'), "s") + "," +
                     record_of("n", std::string(12, 's'), std::string(10, 't'), "s") + "," +
                     record_of("n", std::string(13, 's'), std::string(11, 't'), "s")},
        ListCase{"wide_characters_padded_as_one",
                 record_of(times("\\u6771", 27), times("\\u6771", 5), times("\\u6771", 3), "s")},
        ListCase{"encoded_slug_shorter_than_a_store", record_of("n", "s", "t", std::string(16, 'x') + ".")},
        ListCase{"encoded_slugs", record_of("n", "s", "t", "a.b") + "," +
                                      record_of("n", "s", "t", times("x.", 20)) + "," +
                                      record_of("n", "s", "t", std::string(31, 'x') + ".")},
        ListCase{"rows_of_dashes_between", cells_of(32) + ",7,{}," + cells_of(33) + ",null"},
        // Each member's text is taken into the same buffer: what a longer
        // one left beyond a shorter one's end is no part of it.
        ListCase{"shorter_texts_after_letters_beyond_ascii",
                 record_of(times("\\u00e9", 16), times("\\u00e9", 16), times("\\u00e9", 16), "s") + "," +
                     record_of("a", "b", "c", "s") + "," + record_of(times("\\u00e9", 15), "bb", "", "s") + "," +
                     record_of(std::string(31, 'a') + "\\u00e9", std::string(30, 'b') + "\\u00e9",
                               std::string(11, 'c') + "\\u00e9", "s") + "," +
                     record_of("\\u00e9", "\\u6771", "\\ud83d\\ude80", "s")}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::commands
