#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/utf8.h"

namespace velto::text {
namespace {

struct Validity {
  std::string text;
  bool valid;
};

void PrintTo(const Validity& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class Utf8Validity : public ::testing::TestWithParam<Validity> {};

TEST_P(Utf8Validity, IsJudgedStrictly) {
  EXPECT_EQ(is_valid_utf8(GetParam().text), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8Validity,
    ::testing::Values(Validity{"", true}, Validity{"plain", true},
                      Validity{std::string("a\0b", 3), true},
                      Validity{"\xc2\x80", true},          // U+0080
                      Validity{"\xdf\xbf", true},          // U+07FF
                      Validity{"\xe0\xa0\x80", true},      // U+0800
                      Validity{"\xed\x9f\xbf", true},      // U+D7FF
                      Validity{"\xee\x80\x80", true},      // U+E000
                      Validity{"\xf0\x90\x80\x80", true},  // U+10000
                      Validity{"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
                      Validity{"\x80", false},             // lone continuation
                      Validity{"\xc0\x80", false},         // overlong NUL
                      Validity{"\xc1\xbf", false},         // overlong
                      Validity{"\xe0\x9f\xbf", false},     // overlong
                      Validity{"\xf0\x8f\xbf\xbf", false}, // overlong
                      Validity{"\xed\xa0\x80", false},     // surrogate U+D800
                      Validity{"\xed\xbf\xbf", false},     // surrogate U+DFFF
                      Validity{"\xf4\x90\x80\x80", false}, // U+110000
                      Validity{"\xf5\x80\x80\x80", false}, Validity{"\xff", false},
                      Validity{"\xe2\x82", false},         // cut short
                      Validity{"\xe2\x82" "a", false}, Validity{"a\xc3", false},
                      Validity{"\xc3\xa9\xc3", false}));

TEST(Utf8, DecodesCharacters) {
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  EXPECT_EQ(code_points(text), std::u32string(U"a\u00e9\u20ac\U0001F600"));
  EXPECT_EQ(character_count(text), 4u);
  EXPECT_EQ(first_character_length("\xe2\x82\xac" "x"), 3u);
  EXPECT_EQ(first_character_length(""), 0u);
}

// Counting goes a word at a time: every cut of a mixed text, so that
// characters straddle each word boundary and tails of every length remain.
TEST(Utf8, CountsCharactersAcrossWordBoundaries) {
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \xce\x94\xce\xbf\xe3\x83\x86xyz\xc3\xbc";
  for (std::size_t start = 0; start < text.size(); ++start) {
    for (std::size_t end = start; end <= text.size(); ++end) {
      const std::string_view cut = std::string_view(text).substr(start, end - start);
      std::size_t expected = 0;
      for (char c : cut) expected += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_EQ(character_count(cut), expected) << start << ".." << end;
      // Exactly as much room as the text, so that a store beyond it shows.
      std::vector<char> copy(cut.size());
      EXPECT_EQ(copy_counting_characters(copy.data(), cut), expected) << start << ".." << end;
      EXPECT_EQ(std::string_view(copy.data(), copy.size()), cut) << start << ".." << end;
    }
  }
}

// The prefix is found a word at a time too: every limit over every cut, so
// that the limit falls before, inside and after each word.
TEST(Utf8, FindsPrefixesAcrossWordBoundaries) {
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \xce\x94\xce\xbf\xe3\x83\x86xyz\xc3\xbc" "0123456789";
  for (std::size_t start = 0; start < text.size(); ++start) {
    if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) continue;
    const std::string_view cut = std::string_view(text).substr(start);
    for (std::size_t limit = 0; limit <= cut.size() + 1; ++limit) {
      std::size_t bytes = 0, characters = 0;
      for (; bytes < cut.size(); ++bytes) {
        if ((static_cast<unsigned char>(cut[bytes]) & 0xC0) == 0x80) continue;
        if (characters == limit) break;
        ++characters;
      }
      const CharacterPrefix prefix = character_prefix(cut, limit);
      EXPECT_EQ(prefix.bytes, bytes) << start << " limit " << limit;
      EXPECT_EQ(prefix.characters, characters) << start << " limit " << limit;
      EXPECT_EQ(first_characters(cut, limit), cut.substr(0, bytes)) << start << " limit " << limit;
    }
  }
}

TEST(Utf8, EncodesWhatItDecodes) {
  for (char32_t point : {U'\u0041', U'\u00e9', U'\u07ff', U'\u0800', U'\uffff', U'\U00010000',
                         U'\U0010FFFF'}) {
    std::string text;
    append_utf8(text, point);
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_EQ(code_points(text), std::u32string(1, point));
  }
}

}  // namespace
}  // namespace velto::text
