/*
 * Checks how the bytes of a configuration file become a Config. One large table gives parse_config
 * a content per row with the record it must yield; a refused content shows up only as the empty
 * record. Records written by format_config are then read back and must come out equal. The last
 * suite asks read_config for the reason behind a refusal, which parse_config's result does not
 * tell. Failed comparisons of a Config are printed through config_test_printing.h.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "config/config.h"
#include "config/config_test_printing.h"
#include "text/json_depth.h"

namespace velto::config {
namespace {

using namespace std::string_literals;

struct ParseCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores; GoogleTest stops the run on other names.
  const char* name;
  // A std::string, because some contents hold NUL bytes. Such rows need the s suffix: without it
  // the text would end at its first NUL and the row would test something else.
  std::string content;
  Config expected;
};

// Expected both for refused content and for valid content with no usable member. It must stay
// above parse_cases, whose rows copy it: objects in one translation unit are initialised in the
// order of their definitions.
const Config empty_record{};
Config token_only(std::string token) { return {std::nullopt, std::move(token)}; }

// Inside the file's object, this many arrays nest as deep as allowed.
constexpr int allowed_depth = static_cast<int>(text::max_json_depth) - 1;

// nested_arrays(2) gives "[[]]". The object around it counts as one level, so allowed_depth arrays
// reach max_json_depth exactly and allowed_depth + 1 exceed it by one. A negative depth would turn
// into a huge size in the cast.
std::string nested_arrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

const ParseCase parse_cases[] = {
    // The layout velto writes, and the same content laid out otherwise.
    {"written_layout", "{\n  \"api\": \"https://h\",\n  \"token\": \"vlt_1\"\n}", {"https://h", "vlt_1"}},
    {"compact", R"({"token":"vlt_1","api":"https://h"})", {"https://h", "vlt_1"}},
    {"all_four_white_spaces", " \t\r\n{ \t\r\n\"token\" \t\r\n: \t\r\n\"t\" \t\r\n} \t\r\n", token_only("t")},

    // Nothing usable.
    {"empty_file", "", empty_record},
    {"white_space_only", " \n\t\r ", empty_record},
    {"json_null", "null", empty_record},
    {"top_level_string", R"("vlt_1")", empty_record},
    {"top_level_number", "1", empty_record},
    {"top_level_true", "true", empty_record},
    {"no_members", "{}", empty_record},
    {"both_null", R"({"api":null,"token":null})", empty_record},
    {"api_without_token", R"({"api":"https://h"})", {"https://h", std::nullopt}},

    // Strict JSON text.
    {"byte_order_mark", "\xEF\xBB\xBF{\"token\":\"t\"}", empty_record},
    {"byte_order_mark_after_space", " \xEF\xBB\xBF{\"token\":\"t\"}", empty_record},
    {"garbage_after_object", R"({"token":"t"}x)", empty_record},
    {"second_value_after_object", R"({"token":"t"}{})", empty_record},
    {"nul_after_object", "{\"token\":\"t\"}\0"s, empty_record},
    {"nul_then_garbage_after_object", "{\"token\":\"t\"}\0garbage"s, empty_record},
    {"nul_before_object", "\0{\"token\":\"t\"}"s, empty_record},
    {"raw_nul_in_string", "{\"token\":\"a\0b\"}"s, empty_record},
    {"form_feed_after_object", "{\"token\":\"t\"}\f", empty_record},
    {"vertical_tab_before_object", "\v{\"token\":\"t\"}", empty_record},
    {"no_break_space_before_object", "\xC2\xA0{\"token\":\"t\"}", empty_record},
    {"line_comment", "{\"token\":\"t\"} // signed in", empty_record},
    {"block_comment", "/* velto */ {\"token\":\"t\"}", empty_record},
    {"comment_inside", "{\"token\":\"t\" /* velto */}", empty_record},
    {"trailing_comma_object", R"({"token":"t",})", empty_record},
    {"trailing_comma_array", R"([null,"t",])", empty_record},
    {"single_quotes", "{'token':'t'}", empty_record},
    {"unquoted_key", R"({token:"t"})", empty_record},
    {"raw_tab_in_string", "{\"token\":\"a\tb\"}", empty_record},
    {"raw_line_feed_in_string", "{\"token\":\"a\nb\"}", empty_record},
    {"unknown_escape", R"({"token":"a\qb"})", empty_record},
    {"leading_zero_in_other_member", R"({"n":01,"token":"t"})", empty_record},
    {"bare_fraction_in_other_member", R"({"n":1.,"token":"t"})", empty_record},
    {"nan_in_other_member", R"({"n":NaN,"token":"t"})", empty_record},
    {"unclosed_object", R"({"token":"t")", empty_record},

    // Member types.
    {"api_number", R"({"api":1,"token":"t"})", empty_record},
    {"api_true", R"({"api":true,"token":"t"})", empty_record},
    {"api_false", R"({"api":false,"token":"t"})", empty_record},
    {"api_array", R"({"api":["https://h"],"token":"t"})", empty_record},
    {"api_object", R"({"api":{},"token":"t"})", empty_record},
    {"token_number_after_api", R"({"api":"https://h","token":7})", empty_record},
    {"token_empty_array", R"({"token":[]})", empty_record},
    {"token_object", R"({"token":{"value":"t"}})", empty_record},

    // Repeated members.
    {"api_twice_both_null", R"({"api":null,"api":null})", empty_record},
    {"api_twice_with_token", R"({"api":"a","token":"t","api":"a"})", empty_record},
    {"token_twice_same_value", R"({"token":"t","token":"t"})", empty_record},
    {"token_twice_second_escaped", R"({"token":"t","tok\u0065n":"u"})", empty_record},
    {"other_member_twice", R"({"x":1,"x":"two","token":"t"})", token_only("t")},
    {"api_repeated_inside_other_member", R"({"o":{"api":1,"api":2},"token":"t"})", token_only("t")},

    // Keys match exactly, after unescaping.
    {"escaped_keys", R"({"\u0061pi":"https://h","tok\u0065n":"t"})", {"https://h", "t"}},
    {"escaped_slash_not_a_key_match", R"({"api\/":"https://h","token":"t"})", token_only("t")},
    {"key_case_differs", R"({"API":"https://h","Token":"t"})", empty_record},
    {"key_with_space", R"({"token ":"t"})", empty_record},
    {"key_with_nul", R"({"token\u0000":"t"})", empty_record},

    // Other members are skipped whatever they hold.
    {"other_members_of_every_type",
     R"({"a":null,"b":true,"c":false,"d":-0.5e+3,"e":"s","f":[1,[2,{"api":3}]],"g":{"token":{}},"token":"t","h":123456789012345678901234567890})",
     token_only("t")},
    {"deeply_nested_other_member", R"({"deep":)" + nested_arrays(allowed_depth) + R"(,"token":"t"})", token_only("t")},
    {"nested_too_deeply", R"({"deep":)" + nested_arrays(allowed_depth + 1) + R"(,"token":"t"})", empty_record},
    {"nested_a_hundred_thousand_deep", R"({"deep":)" + nested_arrays(100000) + R"(,"token":"t"})", empty_record},

    // Texts are kept exactly.
    {"empty_token_is_present", R"({"token":""})", token_only("")},
    {"empty_api_is_present", R"({"api":"","token":null})", {"", std::nullopt}},
    {"spaces_kept", R"({"api":" https://h/ ","token":" t "})", {" https://h/ ", " t "}},
    {"escapes_unescaped", R"({"token":"q\"b\\s\/b\bf\fn\nr\rt\t\u001bé\u00e9"})",
     token_only("q\"b\\s/b\bf\fn\nr\rt\t\x1b\xC3\xA9\xC3\xA9")},
    {"escaped_nul", R"({"token":"a\u0000b"})", token_only("a\0b"s)},
    {"surrogate_pair_escape", R"({"token":"\ud83d\ude00"})", token_only("\xF0\x9F\x98\x80")},
    {"raw_non_ascii", "{\"token\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}",
     token_only("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")},
    {"raw_delete_character", "{\"token\":\"a\x7F\"}", token_only("a\x7F")},

    // Escapes that name no character make the file invalid (for keys and
    // other members too: the JSON reader rejects them wherever they are).
    {"lone_high_surrogate_in_token", R"({"token":"\ud800"})", empty_record},
    {"lone_low_surrogate_in_api", R"({"api":"\udc00","token":"t"})", empty_record},
    {"reversed_surrogates", R"({"token":"\ude00\ud83d"})", empty_record},
    {"lone_surrogate_in_other_member", R"({"note":"\ud800","token":"t"})", empty_record},

    // The content must be UTF-8, also where it does not matter.
    {"invalid_byte_in_token", "{\"token\":\"\xFF\"}", empty_record},
    {"invalid_byte_in_other_member", "{\"x\":\"\xFE\",\"token\":\"t\"}", empty_record},
    {"overlong_slash", "{\"token\":\"\xC0\xAF\"}", empty_record},
    {"overlong_three_bytes", "{\"token\":\"\xE0\x80\xAF\"}", empty_record},
    {"encoded_surrogate", "{\"token\":\"\xED\xA0\x80\"}", empty_record},
    {"beyond_last_code_point", "{\"token\":\"\xF4\x90\x80\x80\"}", empty_record},
    {"truncated_sequence", "{\"token\":\"\xE2\x82\"}", empty_record},
    {"stray_continuation_byte", "{\"token\":\"\x80\"}", empty_record},
    {"latin1_file", "{\"token\":\"caf\xE9\"}", empty_record},

    // The positional form.
    {"array_null_then_token", R"([null,"t"])", token_only("t")},
    {"array_both", R"(["https://h","t"])", {"https://h", "t"}},
    {"array_api_only", R"(["https://h",null])", {"https://h", std::nullopt}},
    {"array_both_null", "[null,null]", empty_record},
    {"array_empty", "[]", empty_record},
    {"array_one_element", R"(["t"])", empty_record},
    {"array_three_elements", R"([null,"t",null])", empty_record},
    {"array_number_element", R"([1,"t"])", empty_record},
    {"array_object_element", R"([null,{"token":"t"}])", empty_record},
    {"array_array_element", R"([[],"t"])", empty_record},
    {"array_of_object", R"([{"api":null,"token":"t"}])", empty_record},
    {"array_then_garbage", R"([null,"t"],)", empty_record},
};

// Without this overload GoogleTest would show a failing row as the raw bytes of the struct. It has
// to share the namespace of its type to be found by argument-dependent lookup.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

// The plain TEST below uses the same suite name. The instantiated suite is called
// Contents/ParseConfig, so the two stay apart, but their test names must differ because both
// macros form a class name from suite and test.
class ParseConfig : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseConfig, GivesRecord) {
  EXPECT_EQ(parse_config(GetParam().content), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Contents, ParseConfig, testing::ValuesIn(parse_cases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Ties writer and reader together, so that a change to the escapes or the layout on one side alone
// fails here even if that side's own table was changed with it.
TEST(ParseConfig, ReadsWhatFormatWrites) {
  // Chosen for what a careless round trip would lose: absent as distinct from empty text, control
  // characters, quotes and backslashes, multi-byte characters, and a NUL in the middle of api.
  const Config records[] = {
      {},
      {std::nullopt, ""},
      {"", "vlt_x"},
      {"https://h/api/", "vlt_x"},
      {std::nullopt, "line\nfeed \"quoted\" back\\slash \x01\x1b\x1f\x7f / \xC3\xA9 \xF0\x9F\x98\x80"},
      {"a\0b"s, "\b\t\n\f\r"},
  };
  for (const Config& record : records) {
    EXPECT_EQ(parse_config(format_config(record)), record) << format_config(record);
  }
}

}  // namespace
}  // namespace velto::config

namespace velto::config {
namespace {

// Why a content was not used, for the trace: where the JSON reader stopped,
// never what it read there (it may be part of the token).
struct FaultCase {
  const char* name;
  std::string content;
  // nullopt when the content is usable; otherwise the complete message, compared word for word.
  std::optional<std::string> fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ConfigFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ConfigFault, SaysWhereReadingStopped) {
  ConfigReading reading = read_config(GetParam().content);
  EXPECT_EQ(reading.fault, GetParam().fault);
  // With a fault, the record must be empty, so a caller that looks only at config gets no
  // half-read values. The row without a fault has its config left unchecked here; the table above
  // covers such contents.
  if (reading.fault) {
    EXPECT_EQ(reading.config, Config{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, ConfigFault,
    testing::Values(FaultCase{"a_record", R"({"token":"vlt_1"})", std::nullopt},
                    FaultCase{"missing_value", "{\"api\": null,\n  \"token\": }", "it is not valid JSON at line 2, column 12"},
                    FaultCase{"cut_in_the_token", "{\"token\": \"vlt_secr", "it is not valid JSON at line 1, column 20"},
                    FaultCase{"empty", "", "it is not valid JSON at line 1, column 1"},
                    FaultCase{"repeated_token", R"({"token":"a","token":"b"})",
                              "it is JSON, but not the record velto keeps there"},
                    FaultCase{"nul_byte", std::string("{\n\"token\"\0:1}", 12), "it holds a NUL byte at line 2, column 8"},
                    FaultCase{"byte_order_mark", "\xEF\xBB\xBF{}", "it starts with a byte-order mark"},
                    FaultCase{"not_utf8", "{\"token\":\"\xff\"}", "it is not UTF-8"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::config
