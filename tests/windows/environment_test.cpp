// Variables are read as UTF-16; one that is no valid Unicode counts as unset.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"

namespace velto::platform {
namespace {

struct Variable {
  const char* name;
  const wchar_t* value;  // nullptr: not set
  // nullopt means unset, which differs from an empty string: a variable set to nothing still
  // counts as set.
  std::optional<std::string> read;
};

void PrintTo(const Variable& c, std::ostream* os) { *os << c.name; }

class EnvironmentRule : public testing::TestWithParam<Variable> {
 protected:
  // Runs after each row, even one that an ASSERT ended early, so no value leaks into the next. A
  // null value deletes the variable.
  void TearDown() override { ::SetEnvironmentVariableW(L"VELTO_TEST_VARIABLE", nullptr); }
};

TEST_P(EnvironmentRule, ReadsValidUnicodeOnly) {
  // For the unset row this call is a deletion, which may report failure when there is nothing to
  // delete. Its result therefore counts only when a value was given.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"VELTO_TEST_VARIABLE", GetParam().value) || GetParam().value == nullptr);
  // Names match whatever their case.
  EXPECT_EQ(environment_variable("velto_test_variable"), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EnvironmentRule,
    testing::Values(Variable{"unset", nullptr, std::nullopt}, Variable{"empty", L"", std::string()},
                    Variable{"ascii", L"https://api.example", std::string("https://api.example")},
                    Variable{"non_ascii", L"caf\u00e9 \xD83D\xDE00", std::string("caf\xC3\xA9 \xF0\x9F\x98\x80")},
                    Variable{"lone_high_surrogate", L"vlt_\xD800", std::nullopt},
                    Variable{"lone_low_surrogate", L"\xDC00x", std::nullopt}),
    [](const testing::TestParamInfo<Variable>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::platform
