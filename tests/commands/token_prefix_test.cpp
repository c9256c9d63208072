/*
 * Pins has_token_prefix to a case-sensitive match of vlt_ at the very start: the bare four
 * characters already pass, a space after them is accepted, and shorter, empty or shifted text
 * fails.
 */
#include <gtest/gtest.h>

#include "commands/token_prefix.h"

namespace velto::commands {
namespace {

TEST(TokenPrefix, ComparesTheFirstFourCharactersExactly) {
  EXPECT_TRUE(has_token_prefix("vlt_"));
  EXPECT_TRUE(has_token_prefix("vlt_abc"));
  EXPECT_TRUE(has_token_prefix("vlt_ with space"));
  EXPECT_FALSE(has_token_prefix("VLT_abc"));
  EXPECT_FALSE(has_token_prefix("Vlt_abc"));
  EXPECT_FALSE(has_token_prefix("vlt"));
  EXPECT_FALSE(has_token_prefix(""));
  EXPECT_FALSE(has_token_prefix(" vlt_abc"));
  EXPECT_FALSE(has_token_prefix("vlt-abc"));
  EXPECT_FALSE(has_token_prefix("xvlt_abc"));
}

}  // namespace
}  // namespace velto::commands
