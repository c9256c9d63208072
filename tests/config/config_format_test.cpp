/*
 * Pins byte for byte the JSON text that format_config writes: the two-member layout, null as
 * distinct from empty text, and a table of escapes run through each member in turn.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"

namespace velto::config {
namespace {

using namespace std::string_literals;

TEST(FormatConfig, EmptyRecordIsExactly34Bytes) {
  const std::string text = format_config({});
  EXPECT_EQ(text, "{\n  \"api\": null,\n  \"token\": null\n}");
  EXPECT_EQ(text.size(), 34u);
}

TEST(FormatConfig, BothFieldsPresent) {
  EXPECT_EQ(format_config({"https://h/api", "vlt_abc"}),
            "{\n  \"api\": \"https://h/api\",\n  \"token\": \"vlt_abc\"\n}");
}

TEST(FormatConfig, EmptyTextIsNotNull) {
  EXPECT_EQ(format_config({std::nullopt, ""}), "{\n  \"api\": null,\n  \"token\": \"\"\n}");
  EXPECT_EQ(format_config({"", std::nullopt}), "{\n  \"api\": \"\",\n  \"token\": null\n}");
}

struct EscapeCase {
  std::string text;
  std::string written;  // between the quotation marks
};

TEST(FormatConfig, EscapesExactly) {
  // The s suffix keeps the NUL row one byte long; as a plain C string it would be empty. In the
  // last row "\x1e" and "e" are separate literals because a hex escape takes every hex digit that
  // follows it.
  const EscapeCase cases[] = {
      {"\"", R"(\")"},
      {"\\", R"(\\)"},
      {"\b", R"(\b)"},
      {"\t", R"(\t)"},
      {"\n", R"(\n)"},
      {"\f", R"(\f)"},
      {"\r", R"(\r)"},
      {"\0"s, R"(\u0000)"},
      {"\x01", R"(\u0001)"},
      {"\x0b", R"(\u000b)"},
      {"\x1b", R"(\u001b)"},
      {"\x1f", R"(\u001f)"},
      {" ", " "},
      {"/", "/"},
      {"\x7f", "\x7f"},
      {"<>&'", "<>&'"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xE2\x80\xA8", "\xE2\x80\xA8"},  // line separator stays raw
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\"b\\c\nd\x1e" "e", R"(a\"b\\c\nd\u001ee)"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(format_config({std::nullopt, c.text}),
              "{\n  \"api\": null,\n  \"token\": \"" + c.written + "\"\n}")
        << "text of " << c.text.size() << " bytes";
    EXPECT_EQ(format_config({c.text, std::nullopt}),
              "{\n  \"api\": \"" + c.written + "\",\n  \"token\": null\n}");
  }
}

}  // namespace
}  // namespace velto::config
