// POSIX only: checks the lower-case table against ICU.
// The built-in lower-case table against the Unicode library that the
// table's data comes from in another form: both follow the same version of
// the standard, so they must agree everywhere.
#include <gtest/gtest.h>
#include <unicode/ucasemap.h>

#include <random>
#include <string>

#include "text/lower_case.h"
#include "text/utf8.h"

namespace velto::text {
namespace {

class Reference {
 public:
  Reference() {
    UErrorCode error = U_ZERO_ERROR;
    map_ = ucasemap_open("", U_FOLD_CASE_DEFAULT, &error);
    EXPECT_TRUE(U_SUCCESS(error));
  }
  ~Reference() { ucasemap_close(map_); }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  std::string to_lower(const std::string& text) const {
    std::string out(text.size() * 3 + 16, '\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = ucasemap_utf8ToLower(map_, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                          static_cast<int32_t>(text.size()), &error);
    EXPECT_TRUE(U_SUCCESS(error));
    out.resize(static_cast<std::size_t>(length));
    return out;
  }

 private:
  UCaseMap* map_ = nullptr;
};

std::string utf8(char32_t c) {
  std::string text;
  append_utf8(text, c);
  return text;
}

TEST(LowerCaseReference, AgreesOnEveryCodePoint) {
  Reference reference;
  int differences = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // Alone and after a letter: a capital sigma lower-cases by its context.
    for (const std::string& text : {utf8(c), "A" + utf8(c)}) {
      if (to_lower(text) != reference.to_lower(text) && ++differences <= 10) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// Random texts drawn mostly from the characters the final-sigma rule looks
// at, so that its contexts come up in every combination.
TEST(LowerCaseReference, AgreesOnRandomTexts) {
  const char32_t interesting[] = {U'Σ', U'σ', U'ς', U'Α', U'a', U'A', U' ', U'\'', U'.', U'\u0301',
                                  U'\u0345', U'\u00AD', U'\u0130', U'\u1E9E', U'\u2126', U'\u212A',
                                  U'\u00AA', U'\u02B0', U'\u1F88', U'\U00010400', U'1', U'\u0307'};
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> length(1, 12);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(interesting) - 1);
  std::uniform_int_distribution<char32_t> any(0, 0x10FFFF);
  std::uniform_int_distribution<int> chance(0, 3);
  Reference reference;
  int differences = 0;
  for (int round = 0; round < 300000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      char32_t c = chance(random) == 0 ? any(random) : interesting[pick(random)];
      if (c >= 0xD800 && c <= 0xDFFF) c = U'Σ';
      append_utf8(text, c);
    }
    if (to_lower(text) != reference.to_lower(text) && ++differences <= 10) {
      ADD_FAILURE() << text;
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace velto::text
