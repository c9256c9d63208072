/*
 * Runs split_command_line over a table of whole command lines and compares the UTF-16 words it
 * returns. Each row becomes one test, and the vector is compared whole, so the number of words,
 * their order and the empty ones all count. Two sets of rules are covered: in the first word a
 * backslash escapes nothing, while in later words backslashes before a quotation mark and doubled
 * marks have a meaning of their own.
 */
#include "platform/command_line_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf16.h"

namespace velto::platform {
namespace {

struct Split {
  // Also the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::u16string line;
  std::vector<std::u16string> words;
};

// gtest finds this through the namespace of Split; the line goes through UTF-8 because a char
// stream cannot print char16_t text.
void PrintTo(const Split& c, std::ostream* os) { *os << c.name << ": " << text::utf8_from_utf16(c.line); }

class SplitCommandLine : public testing::TestWithParam<Split> {};

TEST_P(SplitCommandLine, ByTheShellsRules) { EXPECT_EQ(split_command_line(GetParam().line), GetParam().words); }

// Three backslashes and a mark give one backslash and a literal mark, so the blank after b still
// splits; two and a mark give one backslash and an opening mark, so the blank stays in the word.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLine,
    testing::Values(
        Split{"empty", u"", {}},
        Split{"program_only", u"velto", {u"velto"}},
        Split{"blanks_after_program", u"velto \t ", {u"velto"}},
        Split{"plain", u"velto status shop", {u"velto", u"status", u"shop"}},
        Split{"tabs_and_runs_of_blanks", u"velto \t status\t\tshop  ", {u"velto", u"status", u"shop"}},
        Split{"leading_blank_gives_empty_program", u" velto x", {u"", u"velto", u"x"}},
        Split{"quoted_program", uR"("C:\Program Files\velto.exe" --version)",
              {uR"(C:\Program Files\velto.exe)", u"--version"}},
        // The program's path may end in a backslash: no escapes there.
        Split{"program_backslashes_plain", uR"(C:\a\"b c)", {uR"(C:\a\"b)", u"c"}},
        Split{"program_unclosed_quote", uR"("C:\v x)", {uR"(C:\v x)"}},
        Split{"program_ends_at_its_closing_mark", uR"("a b"c d)", {u"a b", u"c", u"d"}},
        Split{"quoted_space", uR"(velto status "my shop")", {u"velto", u"status", u"my shop"}},
        Split{"empty_quoted_word", uR"(velto "" x)", {u"velto", u"", u"x"}},
        Split{"quotes_inside_a_word", uR"(velto a"b c"d)", {u"velto", u"ab cd"}},
        Split{"unclosed_quote_runs_to_the_end", uR"(velto "a b)", {u"velto", u"a b"}},
        Split{"backslashes_without_mark_are_plain", uR"(velto a\\b\c\)", {u"velto", uR"(a\\b\c\)"}},
        Split{"even_backslashes_then_mark", uR"(velto a\\"b c")", {u"velto", uR"(a\b c)"}},
        Split{"odd_backslashes_then_mark", uR"(velto a\\\"b c)", {u"velto", uR"(a\"b)", u"c"}},
        Split{"escaped_mark_alone", uR"(velto \")", {u"velto", u"\""}},
        Split{"folder_ending_in_backslash", uR"(velto "C:\dir\\" x)", {u"velto", uR"(C:\dir\)", u"x"}},
        // Two marks inside a quoted part close it after a literal mark.
        Split{"doubled_mark_inside_quotes", uR"(velto "a""b" c)", {u"velto", u"a\"b c"}},
        Split{"doubled_mark_outside_quotes", uR"(velto a""b c)", {u"velto", u"ab", u"c"}},
        Split{"tripled_marks_outside_quotes", uR"(velto """a b""")", {u"velto", u"\"a", u"b\""}},
        Split{"non_ascii_and_lone_surrogate", u"velto Caf\u00e9 a\xD800", {u"velto", u"Caf\u00e9", u"a\xD800"}}),
    [](const testing::TestParamInfo<Split>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::platform
