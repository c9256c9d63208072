/*
 * Checks by table which values of VELTO_DEBUG turn it on: unset, empty, 0 and the words false, no
 * and off leave it off in the letter cases tried.
 */
#include "platform/debug_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace velto::platform {
namespace {

struct ValueCase {
  std::optional<std::string_view> value;
  bool on;
};

// PrintToString puts quotation marks around the value, so an empty one and a leading blank stay
// visible in a failure.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << "VELTO_DEBUG=" << (c.value ? ::testing::PrintToString(std::string(*c.value)) : std::string("(unset)"));
}

class DebugValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DebugValue, OnlyAValueThatMeansOffLeavesItOff) {
  EXPECT_EQ(debug_value_turns_on(GetParam().value), GetParam().on) << (GetParam().value ? *GetParam().value : "unset");
}

// The value is compared whole and untrimmed, so " 0" and "offline" turn it on.
INSTANTIATE_TEST_SUITE_P(
    Values, DebugValue,
    ::testing::Values(ValueCase{std::nullopt, false}, ValueCase{"", false}, ValueCase{"0", false},
                      ValueCase{"false", false}, ValueCase{"False", false}, ValueCase{"NO", false},
                      ValueCase{"off", false}, ValueCase{"oFF", false}, ValueCase{"1", true}, ValueCase{"true", true},
                      ValueCase{"yes", true}, ValueCase{"on", true}, ValueCase{" 0", true}, ValueCase{"offline", true}));

}  // namespace
}  // namespace velto::platform
