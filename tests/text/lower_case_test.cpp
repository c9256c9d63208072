#include "text/lower_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8.h"

namespace velto::text {
namespace {

struct LowerCase {
  const char* name;
  std::string text;
  std::string lowered;
};

void PrintTo(const LowerCase& c, std::ostream* os) { *os << c.name; }

class ToLower : public testing::TestWithParam<LowerCase> {};

TEST_P(ToLower, GivesDefaultLowerCase) { EXPECT_EQ(to_lower(GetParam().text), GetParam().lowered); }

// Compared in place, a text equals exactly the targets that its lower case
// equals: the right one, and none shorter, longer or with a byte changed
// (among them σ for ς, and each half of a full mapping).
TEST_P(ToLower, IsComparedInPlaceAsItsLowerCaseIs) {
  const LowerCase& c = GetParam();
  EXPECT_TRUE(lower_case_equals(c.text, c.lowered));
  std::vector<std::string> others = {c.lowered + "x", c.lowered + "\u03c3"};
  for (std::size_t i = 0; i < c.lowered.size(); ++i) {
    others.push_back(c.lowered.substr(0, i));
    std::string changed = c.lowered;
    changed[i] = static_cast<char>(changed[i] ^ 1);
    others.push_back(changed);
  }
  for (const std::string& other : others) {
    EXPECT_EQ(lower_case_equals(c.text, other), to_lower(c.text) == other) << "against \"" << other << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToLower,
    testing::Values(LowerCase{"empty", "", ""}, LowerCase{"ascii", "Shop-42 X", "shop-42 x"},
                    LowerCase{"latin_accents", "CAFÉ ÜNÖ", "café ünö"},
                    // Not the Turkish dotless i: no language-specific rules.
                    LowerCase{"capital_i", "I", "i"},
                    // Full mapping: one character becomes two (i and a combining dot).
                    LowerCase{"capital_i_with_dot", "\u0130", "i\u0307"},
                    // Final sigma: at the end of a word it becomes ς, elsewhere σ.
                    LowerCase{"final_sigma", "ΟΔΟΣ", "οδο\u03c2"},
                    LowerCase{"sigma_inside_word", "ΣΟΣ", "σο\u03c2"},
                    LowerCase{"sigma_alone", "Σ", "σ"},
                    LowerCase{"sigma_before_space", "ΑΣ Β", "α\u03c2 β"},
                    // A conversion, not folding: ß and ς stay as they are.
                    LowerCase{"sharp_s_kept", "ß", "ß"},
                    LowerCase{"capital_sharp_s", "\u1E9E", "ß"},
                    LowerCase{"final_sigma_kept", "\u03c2", "\u03c2"},
                    LowerCase{"cyrillic", "ПРОЕКТ", "проект"},
                    LowerCase{"other_scripts_unchanged", "日本 😀", "日本 😀"},
                    // Case-ignorable characters (an apostrophe, a combining
                    // accent) between the letters do not change the context.
                    LowerCase{"sigma_before_ignorable", "ΑΣ'", "α\u03c2'"},
                    LowerCase{"sigma_before_ignorable_then_letter", "ΑΣ'Β", "ασ'β"},
                    LowerCase{"sigma_after_ignorable_only", "'Σ", "'σ"},
                    LowerCase{"sigma_after_combining_accent", "Α\u0301Σ", "α\u0301\u03c2"},
                    // Bytes that are no UTF-8 are kept.
                    LowerCase{"ill_formed_kept", "A\xff\xc3" "B", "a\xff\xc3" "b"}),
    [](const testing::TestParamInfo<LowerCase>& info) { return info.param.name; });

TEST(ToLower, LongTextThatGrows) {
  // Each U+023A (two bytes) lower-cases to U+2C65 (three bytes).
  std::string text, expected;
  for (int i = 0; i < 1000; ++i) {
    text += "\u023A";
    expected += "\u2C65";
  }
  EXPECT_EQ(to_lower(text), expected);
}

}  // namespace
}  // namespace velto::text

namespace velto::text {
namespace {

// Resolution compares an ASCII project name with texts beyond ASCII only
// through the Kelvin sign, for no other character lower-cases to ASCII
// alone.
TEST(ToLower, OnlyTheKelvinSignBecomesAscii) {
  std::string becoming_ascii;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text;
    append_utf8(text, c);
    if (is_ascii(to_lower(text))) becoming_ascii += text;
  }
  EXPECT_EQ(becoming_ascii, "\u212A");
  EXPECT_EQ(to_lower("\u212A"), "k");
}

}  // namespace
}  // namespace velto::text
