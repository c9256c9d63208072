/*
 * Checks json_nesting_depth on short texts, well-formed or not: the result is the largest number
 * of containers open at once, with brackets inside strings left out.
 */
#include "text/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace velto::text {
namespace {

struct DepthCase {
  const char* name;
  std::string text;
  std::size_t depth;
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class JsonNestingDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(JsonNestingDepth, CountsTheDeepestContainerOutsideStrings) {
  EXPECT_EQ(json_nesting_depth(GetParam().text), GetParam().depth);
}

// In "mixed" the outer object, its array, the object inside and the empty array make 4; the later
// {} reaches only 2. In "closers_first" three closers leave the count at 0, so the last bracket
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonNestingDepth,
    testing::Values(DepthCase{"empty", "", 0}, DepthCase{"scalar", "42", 0}, DepthCase{"empty_array", "[]", 1},
                    DepthCase{"mixed", R"({"a":[{"b":[]}],"c":{}})", 4},
                    DepthCase{"siblings_do_not_add", "[[],[],[[]]]", 3},
                    DepthCase{"brackets_inside_a_string", R"(["[[{{"])", 1},
                    DepthCase{"escaped_quote_keeps_the_string_open", R"(["\"[[", "\\"])", 1},
                    DepthCase{"escaped_backslash_ends_before_the_quote", R"(["\\",[[]]])", 3},
                    DepthCase{"unfinished", std::string(600, '['), 600},
                    // Stray closers must not wrap the count round to a huge depth.
                    DepthCase{"closers_first", "]]}[", 1},
                    DepthCase{"more_closers_than_openers", "[]]][[", 2}),
    [](const testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::text
