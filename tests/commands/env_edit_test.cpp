/*
 * Tests how typed KEY=value pairs and names become changes to a list of variables.
 * parse_assignment splits and checks one pair, assignment does so for a whole command line and
 * gives either an EnvEdit or the first complaint, and removal makes an EnvEdit from bare names.
 * Neither touches a list: edited applies the finished edit to the variables there were before, so
 * a refused command line never gets as far as a changed list.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "commands/env_edit.h"

namespace velto::commands {
namespace {

// The error member picks the branch of the test. When it is empty the pair has to parse and key
// and value are compared; otherwise the message alone is compared, and key and value are left
// empty in the table.
struct PairCase {
  const char* name;
  std::string pair;
  std::string key;    // when valid
  std::string value;  // when valid
  std::string error;  // when invalid
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class EnvParseAssignment : public testing::TestWithParam<PairCase> {};

TEST_P(EnvParseAssignment, SplitsAtTheFirstEqualsAndChecksTheName) {
  const PairCase& c = GetParam();
  auto parsed = parse_assignment(c.pair);
  if (c.error.empty()) {
    // An ASSERT, because std::get on the alternative not held throws in the lines below. The
    // streamed message is evaluated just on failure, when the variant does not hold an EnvVar.
    ASSERT_TRUE(std::holds_alternative<EnvVar>(parsed)) << std::get<InvalidInput>(parsed).message;
    EXPECT_EQ(std::get<EnvVar>(parsed).key, c.key);
    EXPECT_EQ(std::get<EnvVar>(parsed).value, c.value);
  } else {
    ASSERT_TRUE(std::holds_alternative<InvalidInput>(parsed));
    EXPECT_EQ(std::get<InvalidInput>(parsed).message, c.error);
  }
}

// " KEY = v" splits into " KEY " and " v": the name is trimmed to "KEY" while the value keeps its
// space. Trimming comes before the name check, so "  9x  =1" is refused as '9x', but a pair
// without an equals sign is quoted untrimmed. Unicode white space such as U+3000 is trimmed too;
// U+200B is not white space, so it stays and makes the name invalid.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EnvParseAssignment,
    testing::Values(
        PairCase{"plain", "KEY=value", "KEY", "value", ""},
        PairCase{"value_holds_equals", "URL=a=b", "URL", "a=b", ""},
        PairCase{"empty_value", "KEY=", "KEY", "", ""},
        PairCase{"lower_case_kept", "lower_case=1", "lower_case", "1", ""},
        PairCase{"leading_underscore", "_x=1", "_x", "1", ""},
        PairCase{"digits_after_first", "A1_2=x", "A1_2", "x", ""},
        PairCase{"spaces_around_name_trimmed_value_kept", " KEY = v", "KEY", " v", ""},
        PairCase{"tabs_and_newlines_around_name", "\t\nKEY\r\v\f=v ", "KEY", "v ", ""},
        PairCase{"unicode_spaces_around_name", "\u3000\u00a0KEY\u2003\u0085=v", "KEY", "v", ""},
        PairCase{"value_unicode_space_kept", "KEY=\u00a0v\u00a0", "KEY", "\u00a0v\u00a0", ""},
        PairCase{"long_name", std::string(300, 'N') + "=1", std::string(300, 'N'), "1", ""},
        PairCase{"no_equals", "KEY", "", "", "'KEY' must look like KEY=value"},
        PairCase{"no_equals_shown_as_typed", " my key ", "", "", "' my key ' must look like KEY=value"},
        PairCase{"empty_pair", "", "", "", "'' must look like KEY=value"},
        PairCase{"empty_name", "=x", "", "", "'' is not a valid variable name"},
        PairCase{"blank_name", " \u2028 =x", "", "", "'' is not a valid variable name"},
        PairCase{"starts_with_digit", "1ABC=x", "", "", "'1ABC' is not a valid variable name"},
        PairCase{"hyphen", "MY-VAR=x", "", "", "'MY-VAR' is not a valid variable name"},
        PairCase{"inner_space", "MY VAR=x", "", "", "'MY VAR' is not a valid variable name"},
        PairCase{"non_ascii_letter", "CAF\u00c9=x", "", "", "'CAF\u00c9' is not a valid variable name"},
        PairCase{"trimmed_name_in_message", "  9x  =1", "", "", "'9x' is not a valid variable name"},
        PairCase{"zero_width_space_is_no_white_space", "\u200bKEY=1", "", "",
                 "'\u200bKEY' is not a valid variable name"}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

struct AssignCase {
  const char* name;
  EnvVars before;
  std::vector<std::string> pairs;
  EnvVars after;
};

void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }

class EnvAssignVariables : public testing::TestWithParam<AssignCase> {};

TEST_P(EnvAssignVariables, SetVariablesMoveToTheEnd) {
  auto edit = assignment(GetParam().pairs);
  // Has to hold before std::get below, since assignment can also answer with an InvalidInput.
  ASSERT_TRUE(std::holds_alternative<EnvEdit>(edit));
  EXPECT_EQ(edited(GetParam().before, std::get<EnvEdit>(edit)), GetParam().after);
}

// Setting a variable drops each entry of that name and appends one at the end. With A, B, C and
// "B=2" the result is A, C, B; with A=1, X=x, A=2 and "A=3" both old A entries go and X, A=3
// remain. The order matters even for an unchanged value: "A=1" on A, B gives B, A. Entries from
// before are not checked, so a key of "-" passes through.
INSTANTIATE_TEST_SUITE_P(
    Lists, EnvAssignVariables,
    testing::Values(
        AssignCase{"new_variable_appended", {{"A", "1"}}, {"B=2"}, {{"A", "1"}, {"B", "2"}}},
        AssignCase{"existing_moves_to_end",
                   {{"A", "1"}, {"B", "1"}, {"C", "1"}},
                   {"B=2"},
                   {{"A", "1"}, {"C", "1"}, {"B", "2"}}},
        AssignCase{"same_name_twice_keeps_last", {}, {"A=1", "A=2"}, {{"A", "2"}}},
        AssignCase{"duplicates_from_service_all_replaced",
                   {{"A", "1"}, {"X", "x"}, {"A", "2"}},
                   {"A=3"},
                   {{"X", "x"}, {"A", "3"}}},
        AssignCase{"case_sensitive", {{"a", "1"}}, {"A=2"}, {{"a", "1"}, {"A", "2"}}},
        AssignCase{"unchanged_value_still_moves", {{"A", "1"}, {"B", "1"}}, {"A=1"}, {{"B", "1"}, {"A", "1"}}},
        AssignCase{"trimmed_name_replaces", {{"K", "old"}, {"Z", "z"}}, {" K =new"}, {{"Z", "z"}, {"K", "new"}}},
        AssignCase{"dash_key_from_service_untouched", {{"-", ""}}, {"A=1"}, {{"-", ""}, {"A", "1"}}}),
    [](const testing::TestParamInfo<AssignCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::vector<std::string> pairs;
  // How the typed text is quoted inside the message; whether the pair is refused does not depend
  // on it.
  text::TextForm form;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class EnvAssignRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(EnvAssignRefused, NamesTheFirstBadPair) {
  auto result = assignment(GetParam().pairs, GetParam().form);
  ASSERT_TRUE(std::holds_alternative<InvalidInput>(result));
  EXPECT_EQ(std::get<InvalidInput>(result).message, GetParam().message);
}

constexpr auto as_sent = text::TextForm::as_sent;

// One bad pair refuses the whole list: "B=2" is fine, yet with "C" behind it no edit comes back.
// Pairs are judged in the order typed, so for "1X=2" and "NOEQUALS" the message is about '1X'.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EnvAssignRefused,
    testing::Values(
        RefusedCase{"bad_pair_after_a_good_one_fails_the_whole", {"B=2", "C"}, as_sent,
                    "'C' must look like KEY=value"},
        RefusedCase{"first_bad_pair_is_reported", {"1X=2", "NOEQUALS"}, as_sent,
                    "'1X' is not a valid variable name"},
        // A pasted value quoted on a terminal is shown, not run.
        RefusedCase{"typed_text_quoted_in_the_given_form_no_equals", {"A\x1b]0;x"}, text::TextForm::escaped,
                    "'A\\e]0;x' must look like KEY=value"},
        RefusedCase{"typed_text_quoted_in_the_given_form_bad_name", {"\x1b[2J=1"}, text::TextForm::escaped,
                    "'\\e[2J' is not a valid variable name"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

struct RemoveCase {
  const char* name;
  EnvVars before;
  std::vector<std::string> keys;
  EnvVars after;
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class EnvRemoveVariables : public testing::TestWithParam<RemoveCase> {};

TEST_P(EnvRemoveVariables, RemovesExactMatchesAndKeepsOrder) {
  // removal gives an EnvEdit directly, with no InvalidInput to test for, because names to remove
  // are neither checked nor trimmed. So "MY-VAR", which parse_assignment refuses as a name, can
  // still be removed from a list that has it.
  EXPECT_EQ(edited(GetParam().before, removal(GetParam().keys)), GetParam().after);
}

// Names are compared byte for byte: "a" and " A" both leave A in place. A name with no match is no
// error, each duplicate of a matching name goes, and the order in which names are given does not
// matter, as "C", "A" on A, B, C leaves B.
INSTANTIATE_TEST_SUITE_P(
    Lists, EnvRemoveVariables,
    testing::Values(
        RemoveCase{"one", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, {"B"}, {{"A", "1"}, {"C", "3"}}},
        RemoveCase{"several", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, {"C", "A"}, {{"B", "2"}}},
        RemoveCase{"every_duplicate", {{"A", "1"}, {"B", "2"}, {"A", "3"}}, {"A"}, {{"B", "2"}}},
        RemoveCase{"missing_name_changes_nothing", {{"A", "1"}}, {"Z"}, {{"A", "1"}}},
        RemoveCase{"case_sensitive", {{"A", "1"}}, {"a"}, {{"A", "1"}}},
        RemoveCase{"names_not_trimmed", {{"A", "1"}}, {" A"}, {{"A", "1"}}},
        RemoveCase{"invalid_names_still_match", {{"MY-VAR", "1"}, {"-", "2"}}, {"MY-VAR", "-"}, {}},
        RemoveCase{"empty_list", {}, {"A"}, {}}),
    [](const testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::commands
