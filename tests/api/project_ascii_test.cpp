// Resolution compares ASCII text without the Unicode library; these cases
// are where an ASCII argument and a non-ASCII name still meet, or nearly.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/project_reference.h"

namespace velto::api {
namespace {

using test::find_project;

struct MixedCase {
  const char* name;
  const char* list;
  std::string project;
  bool found;
};

void PrintTo(const MixedCase& c, std::ostream* os) { *os << c.name; }

class FindProjectAcrossScripts : public testing::TestWithParam<MixedCase> {};

TEST_P(FindProjectAcrossScripts, ComparesWholeLowerCaseTexts) {
  Json list = Json::parse(GetParam().list);
  EXPECT_EQ(find_project(list, GetParam().project) != nullptr, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FindProjectAcrossScripts,
    testing::Values(
        // The Kelvin sign lower-cases to the ASCII letter k.
        MixedCase{"kelvin_sign_slug_for_ascii_argument", R"([{"id":"1","slug":"\u212Aelvin"}])", "kelvin", true},
        MixedCase{"kelvin_sign_after_ascii", R"([{"id":"1","slug":"dar\u212A"}])", "DARK", true},
        MixedCase{"kelvin_sign_between_ascii", R"([{"id":"1","slug":"a\u212Ab"}])", "akb", true},
        MixedCase{"non_ascii_tail_after_the_whole_argument", R"([{"id":"1","slug":"shop\u00E9"}])", "shop",
                  false},
        MixedCase{"kelvin_sign_argument_for_ascii_slug", R"([{"id":"1","slug":"kelvin"}])", "\u212AELVIN", true},
        // The capital I with dot becomes i and a combining dot, never plain i.
        MixedCase{"dotted_capital_i_is_not_i", R"([{"id":"1","slug":"x","name":"\u0130stanbul"}])",
                  "istanbul", false},
        MixedCase{"dotted_capital_i_typed_decomposed", R"([{"id":"1","slug":"x","name":"\u0130stanbul"}])",
                  "i\u0307stanbul", true},
        MixedCase{"ascii_both_sides_any_case", R"([{"id":"1","slug":"Shop-42_X"}])", "sHOP-42_x", true},
        MixedCase{"ascii_punctuation_is_not_folded", R"([{"id":"1","slug":"a@b"}])", "a`b", false},
        MixedCase{"ascii_longer_text", R"([{"id":"1","slug":"shop"}])", "shops", false}),
    [](const testing::TestParamInfo<MixedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::api
