/*
 * Checks which project is chosen from a list that is read as a stream. ProjectChoice receives the
 * parser's events while the body arrives in pieces, and take gives the chosen candidate once the
 * body has been read to its end. The cases pin down that an id goes before a slug and a slug
 * before a name wherever they stand in the list, that the piece boundaries don't matter, and that
 * a list which turns out to be broken yields nothing. Further tests cover which texts a candidate
 * holds, very deep records and a list of 40,000 entries.
 */
#include "api/project_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/json_push_parser.h"
#include "support/json_trace.h"
#include "text/json_depth.h"

namespace velto::api {
namespace {

// The position of the element `project` names when `body` arrives cut at
// `cuts` (ascending offsets), or nullopt.
std::optional<std::size_t> chosen_index(std::string_view body, const std::string& project,
                                        const std::vector<std::size_t>& cuts) {
  // A choice is made afresh for each reading, so nothing carries over from one way of cutting to
  // the next.
  ProjectChoice choice(project);
  // A body that fails to parse ends here, before take is asked, so a match found early in a broken
  // list doesn't count. The caller can't tell this from a valid list without a match, as both give
  // nullopt.
  if (!test::feed_in_pieces(choice, body, cuts)) return std::nullopt;
  std::optional<ProjectCandidate> found = choice.take();
  if (!found) return std::nullopt;
  return found->index;
}

// The index counts from zero over the elements of the list. It is nullopt both for a body that is
// refused and for one in which nothing matches.
struct StreamCase {
  const char* name;
  std::string body;
  std::string project;
  std::optional<std::size_t> index;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class ChoiceAsTheListArrives : public testing::TestWithParam<StreamCase> {};

// Whole, in two pieces cut at every offset, and byte by byte: every record
// is split across pieces at every place somewhere in these.
TEST_P(ChoiceAsTheListArrives, IsTheSameWhereverThePiecesEnd) {
  const StreamCase& c = GetParam();
  EXPECT_EQ(chosen_index(c.body, c.project, {}), c.index) << "whole";
  // The offsets include 0 and the full size, where one side of the cut is empty, so an empty piece
  // must not disturb the choice either.
  for (std::size_t cut = 0; cut <= c.body.size(); ++cut) {
    EXPECT_EQ(chosen_index(c.body, c.project, {cut}), c.index) << "cut at " << cut;
  }
  std::vector<std::size_t> every_byte;
  for (std::size_t at = 1; at < c.body.size(); ++at) every_byte.push_back(at);
  EXPECT_EQ(chosen_index(c.body, c.project, every_byte), c.index) << "byte by byte";
}

constexpr std::nullopt_t no_project = std::nullopt;

// In "late_id_beats_early_slug_and_name" record 0 matches by slug and name, yet the id of record 2
// wins, so the choice can't be settled before the list ends. In
// "later_member_of_the_same_name_wins" the id "shop" of record 0 is replaced by 7, which is no
// text and matches nothing, while the slug of record 1 changes from 7 to "shop" and gives index 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, ChoiceAsTheListArrives,
    testing::Values(
        StreamCase{"match_early_then_the_list_breaks",
                   R"([{"id":"shop","slug":"shop","name":"Shop"},{"id":"p2","slug":"x"},{"id")", "shop",
                   no_project},
        StreamCase{"match_early_then_garbage_after_the_list", R"([{"id":"shop"},{"id":"p2"}] x)", "shop",
                   no_project},
        StreamCase{"late_id_beats_early_slug_and_name",
                   R"([{"id":"p1","slug":"shop","name":"shop"},{"id":"p2","slug":"x"},{"id":"shop","slug":"y"}])",
                   "shop", 2},
        StreamCase{"later_member_of_the_same_name_wins",
                   R"([{"id":"shop","id":7,"slug":"a"},{"id":"b","slug":7,"slug":"shop"}])", "shop", 1},
        StreamCase{"escaped_texts", R"([{"id":"a","sl\u0075g":"Sh\u00d6p \"1\""}])", "SHÖP \"1\"", 0},
        StreamCase{"nested_members_are_not_the_record",
                   R"([{"id":"a","owner":{"id":"shop","slug":"shop"}},{"id":"b","tags":[{"name":"shop"}],"name":"x"}])",
                   "shop", no_project},
        // The Kelvin sign lower-cases to k: a non-ASCII text may match an
        // ASCII argument, and keeps its place in the list.
        StreamCase{"non_ascii_slug_beats_later_ascii_slug",
                   R"([{"id":"1","slug":"\u212Aelvin"},{"id":"2","slug":"kelvin"}])", "kelvin", 0},
        StreamCase{"non_ascii_name_beats_later_ascii_name",
                   R"([{"id":"1","slug":"a","name":"\u212Aelvin"},{"id":"2","slug":"b","name":"Kelvin"}])",
                   "KELVIN", 0},
        StreamCase{"later_ascii_slug_beats_non_ascii_name",
                   R"([{"id":"1","slug":"a","name":"\u212Aelvin"},{"id":"2","slug":"kelvin"}])", "kelvin", 1},
        StreamCase{"accented_argument_finds_later_slug",
                   R"([{"id":"1","slug":"x","name":"Ünö"},{"id":"2","slug":"ünö"}])", "ÜNÖ", 1},
        StreamCase{"accented_argument_by_exact_id", R"([{"id":"x","slug":"ünö"},{"id":"Ünö"}])", "Ünö", 1}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// The slug 7 is not a string and leaves the candidate without a slug. The "o" inside owner must
// not fill that gap, since it belongs to a nested object.
TEST(ProjectChoice, KeepsOnlyTheTextsTheCommandsRead) {
  ProjectChoice choice("p1");
  text::JsonPushParser parser(choice);
  parser.feed(R"([{"id":"p1","slug":7,"name":"N","status":"live","owner":{"slug":"o"}}])");
  // The result of feed isn't looked at because finish also reports a fault met earlier.
  ASSERT_TRUE(parser.finish());
  std::optional<ProjectCandidate> found = choice.take();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, "p1");
  EXPECT_EQ(found->slug, std::nullopt);
  EXPECT_EQ(found->name, "N");
}

// A value nested as deep as allowed in a record is neither copied nor held.
TEST(ProjectChoice, ReadsPastADeepRecord) {
  // The list and the record add two levels, so the body nests to exactly max_json_depth and is
  // still accepted.
  const std::size_t depth = text::max_json_depth - 2;  // inside the list and a record
  std::string deep = std::string(depth, '[') + std::string(depth, ']');
  // The record that matches has its deep value between the texts and one more member, so the
  // reader has to find its way back to the record's own level afterwards.
  std::string body = R"([{"id":"a","deep":)" + deep + R"(},{"id":"p1","slug":"shop","name":"Shop","deep":)" +
                     deep + R"(,"after":"x"},{"id":"z"}])";
  // The upper-case argument can't match an id, which is compared exactly, so the result has to
  // come from the slug of record 1.
  ProjectChoice choice("SHOP");
  ASSERT_TRUE(test::feed_in_pieces_of(choice, body, 65536));
  std::optional<ProjectCandidate> found = choice.take();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->index, 1u);
  EXPECT_EQ(found->slug, "shop");
}

// A long list of names that are not ASCII, one of them a Kelvin sign that
// an ASCII argument matches.
struct LongListCase {
  const char* name;
  std::string project;
  std::optional<std::size_t> index;
};

void PrintTo(const LongListCase& c, std::ostream* os) { *os << c.name; }

class ChoiceInALongList : public testing::TestWithParam<LongListCase> {};

// The body is fed as a single piece here; what is tested is that the position stays right over a
// long list.
TEST_P(ChoiceInALongList, IsTheSame) {
  std::string body = "[";
  for (int i = 0; i < 40'000; ++i) {
    std::string n = std::to_string(i);
    if (i > 0) body += ',';
    // Only record 20,000 has the Kelvin sign, which lower-cases to k. The other names carry their
    // own number, so each argument in the table names at most one record.
    std::string name = i == 20'000 ? "\u212Aelvin" : "Ünö " + n;
    body += R"({"id":"i)" + n + R"(","slug":"s)" + n + R"(","name":")" + name + R"("})";
  }
  body += "]";
  EXPECT_EQ(chosen_index(body, GetParam().project, {}), GetParam().index);
}

// "S39999" finds the slug s39999 because slugs are compared without case, whereas the id has to be
// typed exactly as i39998. The numbers stop at 39999, so "ünö 40000" is one past the last name and
// finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, ChoiceInALongList,
    testing::Values(LongListCase{"name_near_the_start", "ÜNÖ 5", 5},
                    LongListCase{"name_near_the_end", "ünö 39999", 39999},
                    LongListCase{"slug_near_the_end", "S39999", 39999},
                    LongListCase{"id_near_the_end", "i39998", 39998},
                    LongListCase{"name_that_may_match_an_ascii_argument", "KELVIN", 20'000},
                    LongListCase{"nothing", "ünö 40000", no_project}),
    [](const testing::TestParamInfo<LongListCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::api
