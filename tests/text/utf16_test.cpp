/*
 * Checks the conversions between UTF-16 and UTF-8, above all for surrogates without a partner.
 * Each row is judged as UTF-16, converted, compared byte for byte and judged again as UTF-8; both
 * verdicts must agree. Valid rows are also converted back.
 */
#include "text/utf16.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

namespace velto::text {
namespace {

struct Conversion {
  const char* name;
  std::u16string utf16;
  std::string utf8;
  bool valid;
};

void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

class Utf16ToUtf8 : public testing::TestWithParam<Conversion> {};

// Valid text converts both ways; a lone surrogate keeps a form that the
// UTF-8 check refuses, as invalid bytes are refused on other systems.
TEST_P(Utf16ToUtf8, KeepsLoneSurrogatesInvalid) {
  const Conversion& c = GetParam();
  EXPECT_EQ(is_valid_utf16(c.utf16), c.valid);
  std::string converted = utf8_from_utf16(c.utf16);
  EXPECT_EQ(converted, c.utf8);
  EXPECT_EQ(is_valid_utf8(converted), c.valid);
  // Only valid text makes the return trip. A lone D83D becomes ED A0 BD, which is ill-formed
  // UTF-8, and the way back replaces such bytes.
  if (c.valid) {
    EXPECT_EQ(utf16_from_utf8(converted), c.utf16);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16ToUtf8,
    testing::Values(Conversion{"empty", u"", "", true}, Conversion{"ascii", u"velto", "velto", true},
                    Conversion{"two_and_three_bytes", u"Caf\u00e9 \u20ac", "Caf\xC3\xA9 \xE2\x82\xAC", true},
                    Conversion{"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80", true},
                    Conversion{"lone_high_at_end", u"a\xD83D", "a\xED\xA0\xBD", false},
                    Conversion{"lone_high_before_letter", u"\xD800z", "\xED\xA0\x80z", false},
                    Conversion{"lone_low", u"\xDFFF", "\xED\xBF\xBF", false},
                    Conversion{"reversed_pair", u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD", false}),
    [](const testing::TestParamInfo<Conversion>& info) { return info.param.name; });

TEST(Utf8ToUtf16, ReplacesIllFormedBytes) {
  // E2 82 is one sequence cut short, so its two bytes give a single U+FFFD, not one each.
  EXPECT_EQ(utf16_from_utf8("a\xFF" "b\xE2\x82"), u"a\uFFFDb\uFFFD");
}

}  // namespace
}  // namespace velto::text
