/*
 * Tests reading the list of variables from a JSON answer piece by piece, and writing it back as a
 * request body. One EnvVarsReader feeds either an EnvChangeBody, which builds the body of a
 * change, or an EnvListText, which builds the printed list. read_env_answer runs the same bytes
 * through both, and the results are compared with env_vars_body and with plain KEY=value lines.
 * env_vars_body is in turn checked against a JSON tree's own dump.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "api/json.h"
#include "commands/env_edit.h"
#include "commands/env_vars.h"
#include "support/json_trace.h"

namespace velto::commands {
namespace {

struct ReadCase {
  const char* name;
  const char* response;
  // nullopt means the answer holds no usable list, so no body may come back. An empty EnvVars is
  // different: a valid list with nothing in it, which still gives a body.
  std::optional<EnvVars> vars;
  // True when some key or value was missing or no string, so that "-" or "" stands in for it. A
  // text sent as "" does not count.
  bool has_placeholders = false;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// The answer fed in pieces of `piece_size` bytes: the body of a change that
// keeps every entry, whether it read a placeholder, and what `env list`
// prints ("" for "No variables set.").
struct EnvReading {
  std::optional<std::string> body;
  bool has_placeholders = false;
  std::string listed;
};

EnvReading read_env_answer(std::string_view response, std::size_t piece_size) {
  EnvReading reading;
  const EnvEdit unchanged;
  EnvChangeBody change(unchanged);
  EnvVarsReader collecting(change);
  // Both conditions are needed. Feeding fails on text that is not valid JSON, even when the fault
  // comes after a complete list, and has_list is false for valid JSON whose "vars" is missing or
  // no array.
  if (test::feed_in_pieces_of(collecting, response, piece_size) && collecting.has_list()) {
    reading.has_placeholders = change.has_placeholders();
    // Taken last, since take_body is called on an rvalue and may leave change emptied.
    reading.body = std::move(change).take_body();
  }
  EnvListText text;
  EnvVarsReader listing(text);
  if (test::feed_in_pieces_of(listing, response, piece_size) && listing.has_list()) {
    // Joined after the whole answer has been read, because a second "vars" member replaces the
    // first and its entries must not show.
    for (const std::string& piece : text.pieces) reading.listed += piece;
  }
  return reading;
}

class EnvVarsFromJson : public testing::TestWithParam<ReadCase> {};

// Whole, in pieces of three bytes and byte by byte, as a connection may
// hand the answer on.
TEST_P(EnvVarsFromJson, ReadsTheVarsArray) {
  const ReadCase& c = GetParam();
  // The size plus one takes the answer in one piece and cannot be zero, even for an empty text.
  for (std::size_t piece_size : {std::string_view(c.response).size() + 1, std::size_t{3}, std::size_t{1}}) {
    EnvReading reading = read_env_answer(c.response, piece_size);
    // Stops the test on a mismatch, since *c.vars below is valid only when both sides have a
    // value.
    ASSERT_EQ(reading.body.has_value(), c.vars.has_value()) << "in pieces of " << piece_size;
    if (!reading.body) {
      EXPECT_EQ(reading.listed, "");
      continue;
    }
    EXPECT_EQ(*reading.body, env_vars_body(*c.vars));
    EXPECT_EQ(reading.has_placeholders, c.has_placeholders);
    std::string listed;
    for (const EnvVar& var : *c.vars) listed += var.key + "=" + var.value + "\n";
    EXPECT_EQ(reading.listed, listed);
  }
}

// In later_member_of_an_entry_wins, "B" replaces "A" as the key, and the number 2 replaces the
// text "1" as the value. A number is no string, so the entry reads as B with an empty value and
// counts as a placeholder.
INSTANTIATE_TEST_SUITE_P(
    Responses, EnvVarsFromJson,
    testing::Values(
        ReadCase{"in_service_order", R"({"vars":[{"key":"Z","value":"1"},{"key":"A","value":"2"}]})",
                 EnvVars{{"Z", "1"}, {"A", "2"}}},
        ReadCase{"duplicates_kept", R"({"vars":[{"key":"A","value":"1"},{"key":"A","value":"2"}]})",
                 EnvVars{{"A", "1"}, {"A", "2"}}},
        ReadCase{"value_missing_or_not_string_reads_empty",
                 R"({"vars":[{"key":"A"},{"key":"B","value":5},{"key":"C","value":null}]})",
                 EnvVars{{"A", ""}, {"B", ""}, {"C", ""}}, true},
        ReadCase{"key_missing_or_not_string_reads_dash", R"({"vars":[{"value":"v"},{"key":1,"value":"w"},"x"]})",
                 EnvVars{{"-", "v"}, {"-", "w"}, {"-", ""}}, true},
        ReadCase{"one_placeholder_among_texts", R"({"vars":[{"key":"A","value":"1"},{"key":"B","value":true}]})",
                 EnvVars{{"A", "1"}, {"B", ""}}, true},
        ReadCase{"empty_texts_are_texts", R"({"vars":[{"key":"","value":""}]})", EnvVars{{"", ""}}},
        ReadCase{"empty_array_is_a_list", R"({"vars":[]})", EnvVars{}},
        ReadCase{"vars_missing", R"({"variables":[]})", std::nullopt},
        ReadCase{"vars_not_array", R"({"vars":{"A":"1"}})", std::nullopt},
        ReadCase{"vars_null", R"({"vars":null})", std::nullopt},
        ReadCase{"body_not_json", "null", std::nullopt},
        ReadCase{"body_is_array", R"([{"key":"A","value":"1"}])", std::nullopt},
        ReadCase{"later_vars_replaces_earlier", R"({"vars":[{"key":"A","value":"1"}],"vars":[{"key":"B","value":"2"}]})",
                 EnvVars{{"B", "2"}}},
        ReadCase{"later_vars_not_array_wins", R"({"vars":[{"key":"A","value":"1"}],"vars":3})", std::nullopt},
        ReadCase{"later_member_of_an_entry_wins", R"({"vars":[{"key":"A","value":"1","key":"B","value":2}]})",
                 EnvVars{{"B", ""}}, true},
        ReadCase{"members_not_asked_for_pass_unseen",
                 R"({"x":{"vars":[{"key":"no"}]},"vars":[{"note":{"key":"no"},"key":"A","value":"1"}]})",
                 EnvVars{{"A", "1"}}},
        ReadCase{"invalid_after_the_list", R"({"vars":[{"key":"A","value":"1"}],})", std::nullopt}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(EnvVarsBody, WritesKeyThenValueInListOrder) {
  EXPECT_EQ(env_vars_body({{"Z", "1"}, {"A", ""}, {"Q", "a=\"b\"\n"}}),
            R"({"vars":[{"key":"Z","value":"1"},{"key":"A","value":""},{"key":"Q","value":"a=\"b\"\n"}]})");
}

TEST(EnvVarsBody, EmptyListIsAnEmptyArray) { EXPECT_EQ(env_vars_body({}), R"({"vars":[]})"); }

struct BodyCase {
  const char* name;
  EnvVars vars;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class EnvVarsBodyAsTree : public testing::TestWithParam<BodyCase> {};

// The body is written as text, byte for byte what the tree of it dumps.
TEST_P(EnvVarsBodyAsTree, IsWhatTheTreeDumps) {
  api::Json list = api::Json::array();
  // The value is listed first on purpose of the comparison: the tree sorts members by name, so
  // "key" is dumped before "value", the order the written body has to follow.
  for (const EnvVar& var : GetParam().vars) list.push_back({{"value", var.value}, {"key", var.key}});
  // An indent of -1 gives compact text, false leaves non-ASCII characters unescaped, and replace
  // turns invalid UTF-8 into U+FFFD, where the default handler would throw.
  EXPECT_EQ(env_vars_body(GetParam().vars),
            api::Json({{"vars", list}}).dump(-1, ' ', false, api::Json::error_handler_t::replace));
}

// The control characters are given with a length of 10 because a zero byte stands ninth; built
// from the bare literal, the string would end after eight bytes.
INSTANTIATE_TEST_SUITE_P(
    Lists, EnvVarsBodyAsTree,
    testing::Values(
        BodyCase{"empty", {}}, BodyCase{"empty_texts", {{"", ""}}},
        BodyCase{"duplicates", {{"A", "1"}, {"A", "2"}, {"B", "1"}, {"A", "1"}}},
        BodyCase{"escapes",
                 {{"Q", "\"quoted\" back\\slash /slash"}, {"C", std::string("\b\f\n\r\t\x01\x1f\x7f\0x", 10)}}},
        BodyCase{"unicode", {{"U", "caf\u00e9 \u041f\u0440\u0438 \u65e5\u672c \U0001F600 \u2028\u2029 \uFEFF"}}},
        BodyCase{"invalid_utf8", {{"BAD", "a\xff\xc3(\xed\xa0\x80\xf0\x9f\x98z"}, {"CUT", "\xe2\x82"}}}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::commands
