/*
 * Checks the trimming of Unicode white space from UTF-8 text, one table row at a time. A helper
 * builds a string of white space characters, which the table uses alone and on both sides of a
 * text, so each of them is met at either end. The other rows mark where trimming has to stop: at
 * similar characters that are not white space, and at bytes that do not form a valid character.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/unicode_space.h"

namespace velto::text {
namespace {

struct TrimCase {
  const char* name;
  std::string text;
  std::string trimmed;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class EnvTrimUnicodeWhiteSpace : public testing::TestWithParam<TrimCase> {};

TEST_P(EnvTrimUnicodeWhiteSpace, RemovesWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trim_unicode_white_space(GetParam().text), GetParam().trimmed);
}

// Every White_Space character, once at each end.
std::string all_white_space() {
  return "\t\n\v\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a"
         "\u2028\u2029\u202f\u205f\u3000";
}

// Trimming has to work on decoded characters, not on bytes. U+0085 is removed when encoded as C2
// 85, yet a bare 85 byte stays. In the last row the bytes are 78 E3 E3 80 80: the final three are
// U+3000 and go, and the cut-off E3 before them stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, EnvTrimUnicodeWhiteSpace,
    testing::Values(
        TrimCase{"nothing_to_trim", "abc", "abc"},
        TrimCase{"empty", "", ""},
        TrimCase{"only_white_space", all_white_space(), ""},
        TrimCase{"every_kind_at_both_ends", all_white_space() + "a b" + all_white_space(), "a b"},
        TrimCase{"inner_space_kept", " a \u3000 b ", "a \u3000 b"},
        TrimCase{"not_white_space_zero_width_space", "\u200bx\u200b", "\u200bx\u200b"},
        TrimCase{"not_white_space_word_joiner_and_bom", "\u2060x\ufeff", "\u2060x\ufeff"},
        TrimCase{"not_white_space_mongolian_vowel_separator", "\u180ex", "\u180ex"},
        TrimCase{"not_white_space_information_separators", "\x1c\x1dx\x1e\x1f", "\x1c\x1dx\x1e\x1f"},
        TrimCase{"neighbours_of_ranges_kept", "\x08x\u200b", "\x08x\u200b"},
        TrimCase{"non_ascii_content_kept", " \u00e9t\u00e9 ", "\u00e9t\u00e9"},
        TrimCase{"four_byte_content", "\u3000\U0001F600\u3000", "\U0001F600"},
        TrimCase{"invalid_byte_stops_trimming", " \xff ", "\xff"},
        TrimCase{"lone_continuation_byte_kept", "\x85 x \x85", "\x85 x \x85"},
        TrimCase{"overlong_space_is_no_space", "\xc0\xa0x", "\xc0\xa0x"},
        TrimCase{"truncated_sequence_at_end", "x \xe3\x80", "x \xe3\x80"},
        TrimCase{"truncated_before_white_space_at_end", "x\xe3\u3000", "x\xe3"}),
    [](const testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::text
