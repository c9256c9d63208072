/*
 * Pins the similarity score between two words and the choice of names offered for a mistyped one.
 * The parameterised test compares jaro_similarity with scores written as the sum they come from:
 * the share of matched characters in each word and the share of matches in order, divided by
 * three. The other tests check similar_names, which keeps the names that score high enough and
 * puts the best last.
 */
#include <gtest/gtest.h>

#include "cli/similarity.h"

namespace velto::cli {
namespace {

struct Pair {
  std::string a, b;
  double similarity;
};

void PrintTo(const Pair& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.a) << " and " << ::testing::PrintToString(c.b);
}

class Jaro : public ::testing::TestWithParam<Pair> {};

TEST_P(Jaro, MatchesTheDefinition) {
  EXPECT_NEAR(jaro_similarity(GetParam().a, GetParam().b), GetParam().similarity, 1e-12);
  // The score must not depend on which word comes first, so each pair is also tried swapped.
  EXPECT_NEAR(jaro_similarity(GetParam().b, GetParam().a), GetParam().similarity, 1e-12);
}

// For "log" and "logs" all 3 of 3 and 3 of 4 characters match, in order: (1 + 0.75 + 1) / 3 =
// 0.917. In "crate" and "trace" only r, a and e match, because c and t lie too far apart. Two
// empty words count as equal, while one empty word matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Similarity, Jaro,
    ::testing::Values(Pair{"", "", 1.0}, Pair{"", "a", 0.0}, Pair{"a", "a", 1.0},
                      Pair{"a", "b", 0.0}, Pair{"log", "logs", (1 + 0.75 + 1) / 3.0},
                      Pair{"log", "login", (1 + 0.6 + 1) / 3.0},
                      Pair{"log", "logout", (1 + 0.5 + 1) / 3.0},
                      // one transposition, no bonus for the common prefix
                      Pair{"deplyo", "deploy", (1 + 1 + 5.0 / 6) / 3.0},
                      Pair{"martha", "marhta", (1 + 1 + 5.0 / 6) / 3.0},
                      Pair{"crate", "trace", (0.6 + 0.6 + 1) / 3.0},
                      // counted in characters, not bytes
                      Pair{"log\xc3\xa9", "logs", (0.75 + 0.75 + 1) / 3.0},
                      Pair{"\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9", 1.0}));

TEST(Similarity, NamesAboveTheThresholdLeastSimilarFirst) {
  const std::vector<std::string_view> names = {"login", "logout", "whoami", "projects", "status",
                                               "deploy", "logs", "env", "help"};
  // The scores rise from 0.833 for "logout" through 0.867 for "login" to 0.917 for "logs".
  EXPECT_EQ(similar_names("log", names), (std::vector<std::string>{"logout", "login", "logs"}));
  EXPECT_EQ(similar_names("zzz", names), std::vector<std::string>{});
}

TEST(Similarity, EqualScoresKeepTheirOrder) {
  // "abcx" and "abcy" both score (0.75 + 0.75 + 1) / 3 = 0.833 and "abzz" only 0.667, which is too
  // low. The swapped call below shows that ties follow the input, not the alphabet.
  EXPECT_EQ(similar_names("abcd", {"abcx", "abcy", "abzz"}),
            (std::vector<std::string>{"abcx", "abcy"}));
  EXPECT_EQ(similar_names("abcd", {"abcy", "abcx"}), (std::vector<std::string>{"abcy", "abcx"}));
}

TEST(Similarity, ThresholdSeparatesCloseScores) {
  // 3 of 5 characters match in both: (0.6+0.6+1)/3 = 0.733; 2 of 4 and 2 of 5: 0.633.
  EXPECT_EQ(similar_names("abcde", {"abcxy"}), std::vector<std::string>{"abcxy"});
  EXPECT_EQ(similar_names("abxy", {"abzzz"}), std::vector<std::string>{});
}

// Ten times as long can still just pass (0.1 + 1 + 1) / 3 in floating point;
// eleven times cannot, and is not compared at all.
TEST(Similarity, LengthRatioBoundary) {
  EXPECT_EQ(similar_names(std::string(10, 'a'), {"a"}), std::vector<std::string>{"a"});
  EXPECT_EQ(similar_names(std::string(11, 'a'), {"a"}), std::vector<std::string>{});
  // The limit on length holds in both directions, here with the longer word among the names.
  EXPECT_EQ(similar_names("a", {std::string(10, 'a')}).size(), 1u);
}

}  // namespace
}  // namespace velto::cli
