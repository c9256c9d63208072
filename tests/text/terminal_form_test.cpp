/*
 * Runs tables of byte strings through the conversion that makes text harmless to print on a
 * terminal, and compares the exact output. The first table covers the whole conversion: control
 * characters other than tab, ill-formed bytes and backslashes come out as visible escapes, while
 * other well-formed text passes through. The same inputs also go through the as-sent form, which
 * must leave them untouched. The second table covers the variant that appends under a limit,
 * checking both the text it adds and the count it returns.
 */
#include <gtest/gtest.h>

#include "text/terminal_form.h"

namespace velto::text {
namespace {

struct FormCase {
  std::string name;
  std::string text;
  std::string form;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class TerminalForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(TerminalForm, ShowsWhatATerminalWouldObey) {
  EXPECT_EQ(terminal_form(GetParam().text), GetParam().form);
  // As sent, nothing changes.
  EXPECT_EQ(shown(GetParam().text, TextForm::as_sent), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TerminalForm,
    ::testing::Values(
        FormCase{"empty", "", ""},
        FormCase{"plain", "shop-1 (eu) ~ok!", "shop-1 (eu) ~ok!"},
        FormCase{"tab_kept", "a\tb", "a\tb"},
        FormCase{"letters_kept", "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x9a\x80",
                 "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x9a\x80"},
        FormCase{"line_feed", "a\nerror: fake", "a\\nerror: fake"},
        FormCase{"carriage_return", "a\rb", "a\\rb"},
        FormCase{"cr_lf", "a\r\n", "a\\r\\n"},
        FormCase{"escape", "\x1b[2J\x1b[H", "\\e[2J\\e[H"},
        FormCase{"osc_title", "\x1b]0;owned\x07", "\\e]0;owned\\x07"},
        FormCase{"nul", std::string("a\0b", 3), "a\\x00b"},
        FormCase{"backspace_unit_separator", "\x08\x1f", "\\x08\\x1f"},
        FormCase{"del", "a\x7f", "a\\x7f"},
        FormCase{"c1_first_and_last", "\xc2\x80\xc2\x9f", "\\u0080\\u009f"},
        FormCase{"c1_csi", "\xc2\x9b" "2J", "\\u009b2J"},
        FormCase{"after_c1_kept", "\xc2\xa0\xc3\xbf", "\xc2\xa0\xc3\xbf"},
        FormCase{"lone_byte", "a\x9b" "b", "a\\x9bb"},
        FormCase{"each_byte_of_a_cut_sequence", "\xe2\x82" "a", "\\xe2\\x82a"},
        FormCase{"overlong", "\xc0\x8a", "\\xc0\\x8a"},
        FormCase{"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        FormCase{"cut_at_end", "ok\xf0\x9f\x9a", "ok\\xf0\\x9f\\x9a"},
        // Else a server's literal "\e" could pass for an escape that was shown.
        FormCase{"backslash_doubled", "\\e[2J C:\\x", "\\\\e[2J C:\\\\x"}),
    [](const auto& info) { return info.param.name; });

struct LimitCase {
  std::string name;
  std::string text;
  std::size_t limit;
  std::string form;
  std::size_t characters;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class TerminalFormLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TerminalFormLimit, NeverCutsAnEscape) {
  // The buffer starts non-empty to show that text is appended and that what was there counts
  // neither towards the limit nor in the result.
  std::string out = "x";
  EXPECT_EQ(append_terminal_form(out, GetParam().text, GetParam().limit), GetParam().characters);
  EXPECT_EQ(out, "x" + GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TerminalFormLimit,
    ::testing::Values(LimitCase{"fits", "abc", 3, "abc", 3},
                      LimitCase{"cut", "abcdef", 4, "abcd", 4},
                      LimitCase{"letters_count_once", "\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9", 2},
                      LimitCase{"escape_fits_exactly", "ab\x1b", 4, "ab\\e", 4},
                      LimitCase{"escape_left_out_whole", "abc\x1b", 4, "abc", 3},
                      LimitCase{"hex_left_out_whole", "ab\x07z", 5, "ab", 2},
                      LimitCase{"code_point_left_out_whole", "a\xc2\x9b", 6, "a", 1},
                      LimitCase{"nothing", "\x1b", 0, "", 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velto::text
