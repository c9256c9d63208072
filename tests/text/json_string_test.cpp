/*
 * Checks that append_json_string adds a text to a string as a quoted JSON literal, and that the
 * JSON parser turns the expected literal back into the text.
 */
#include "text/json_string.h"

#include <gtest/gtest.h>

#include <string>

#include "api/json.h"

namespace velto::text {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;
  std::string literal;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class JsonString : public testing::TestWithParam<EscapeCase> {};

// Each literal also reads back as the text it came from.
TEST_P(JsonString, EscapesWhatJsonRequiresAndNothingElse) {
  // The leading "x" shows that the literal is appended and what was there stays.
  std::string out = "x";
  append_json_string(out, GetParam().text);
  EXPECT_EQ(out, "x" + GetParam().literal);
  EXPECT_EQ(api::Json::parse(GetParam().literal).get<std::string>(), GetParam().text);
}

// The control characters need an explicit length of 3, because a string built from the bare
// literal would end at its leading NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonString,
    testing::Values(EscapeCase{"empty", "", R"("")"},
                    EscapeCase{"quote_and_backslash", R"(a"b\c)", R"("a\"b\\c")"},
                    EscapeCase{"short_escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
                    EscapeCase{"other_controls", std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
                    EscapeCase{"slash_del_and_utf8", "/\x7f\xc3\xa9", "\"/\x7f\xc3\xa9\""}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::text
