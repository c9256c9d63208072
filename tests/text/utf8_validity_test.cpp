#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

namespace velto::text {
namespace {

using namespace std::string_literals;

TEST(IsValidUtf8, AcceptsEveryBoundaryOfEachLength) {
  const std::string valid[] = {
      "",
      "\0"s,
      "\x7F",
      "\xC2\x80",          // U+0080
      "\xDF\xBF",          // U+07FF
      "\xE0\xA0\x80",      // U+0800
      "\xED\x9F\xBF",      // U+D7FF, last before the surrogates
      "\xEE\x80\x80",      // U+E000, first after them
      "\xEF\xBF\xBF",      // U+FFFF
      "\xF0\x90\x80\x80",  // U+10000
      "\xF4\x8F\xBF\xBF",  // U+10FFFF
      "a\xC3\xA9z\xF0\x9F\x98\x80!",
  };
  for (const std::string& text : valid) EXPECT_TRUE(is_valid_utf8(text)) << testing::PrintToString(text);
}

TEST(IsValidUtf8, RejectsIllFormedSequences) {
  const std::string invalid[] = {
      "\x80",              // continuation without a lead
      "\xBF",
      "\xC0\x80",          // overlong U+0000
      "\xC1\xBF",          // overlong U+007F
      "\xE0\x9F\xBF",      // overlong U+07FF
      "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
      "\xED\xA0\x80",      // U+D800
      "\xED\xBF\xBF",      // U+DFFF
      "\xF4\x90\x80\x80",  // U+110000
      "\xF5\x80\x80\x80",
      "\xFE",
      "\xFF",
      "\xC2",              // cut off at the end
      "\xE2\x82",
      "\xF0\x9F\x98",
      "\xE2" "A\xAC",      // interrupted by ASCII
      "\xF0\x9F\x98" "a",
      "ok\xC3",
  };
  for (const std::string& text : invalid) EXPECT_FALSE(is_valid_utf8(text)) << testing::PrintToString(text);
}

}  // namespace
}  // namespace velto::text
