#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "commands/env_vars.h"

namespace velto::commands {
namespace {

struct ReadCase {
  const char* name;
  const char* response;
  std::optional<EnvVars> vars;
  bool has_placeholders = false;
};

class EnvVarsFromJson : public testing::TestWithParam<ReadCase> {};

TEST_P(EnvVarsFromJson, ReadsTheVarsArray) {
  std::optional<EnvVarList> read = env_vars_from_json(parse_json_document(GetParam().response));
  ASSERT_EQ(read.has_value(), GetParam().vars.has_value());
  if (!read) return;
  EXPECT_EQ(read->vars, *GetParam().vars);
  EXPECT_EQ(read->has_placeholders, GetParam().has_placeholders);
}

INSTANTIATE_TEST_SUITE_P(
    Responses, EnvVarsFromJson,
    testing::Values(
        ReadCase{"in_service_order", R"({"vars":[{"key":"Z","value":"1"},{"key":"A","value":"2"}]})",
                 EnvVars{{"Z", "1"}, {"A", "2"}}},
        ReadCase{"duplicates_kept", R"({"vars":[{"key":"A","value":"1"},{"key":"A","value":"2"}]})",
                 EnvVars{{"A", "1"}, {"A", "2"}}},
        ReadCase{"value_missing_or_not_string_reads_empty",
                 R"({"vars":[{"key":"A"},{"key":"B","value":5},{"key":"C","value":null}]})",
                 EnvVars{{"A", ""}, {"B", ""}, {"C", ""}}, true},
        ReadCase{"key_missing_or_not_string_reads_dash", R"({"vars":[{"value":"v"},{"key":1,"value":"w"},"x"]})",
                 EnvVars{{"-", "v"}, {"-", "w"}, {"-", ""}}, true},
        ReadCase{"one_placeholder_among_texts", R"({"vars":[{"key":"A","value":"1"},{"key":"B","value":true}]})",
                 EnvVars{{"A", "1"}, {"B", ""}}, true},
        ReadCase{"empty_texts_are_texts", R"({"vars":[{"key":"","value":""}]})", EnvVars{{"", ""}}},
        ReadCase{"empty_array_is_a_list", R"({"vars":[]})", EnvVars{}},
        ReadCase{"vars_missing", R"({"variables":[]})", std::nullopt},
        ReadCase{"vars_not_array", R"({"vars":{"A":"1"}})", std::nullopt},
        ReadCase{"vars_null", R"({"vars":null})", std::nullopt},
        ReadCase{"body_not_json", "null", std::nullopt},
        ReadCase{"body_is_array", R"([{"key":"A","value":"1"}])", std::nullopt}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(EnvVarsToJson, WritesKeyThenValueInListOrder) {
  EXPECT_EQ(env_vars_to_json({{"Z", "1"}, {"A", ""}, {"Q", "a=\"b\"\n"}}).dump(),
            R"({"vars":[{"key":"Z","value":"1"},{"key":"A","value":""},{"key":"Q","value":"a=\"b\"\n"}]})");
}

TEST(EnvVarsToJson, EmptyListIsAnEmptyArray) { EXPECT_EQ(env_vars_to_json({}).dump(), R"({"vars":[]})"); }

}  // namespace
}  // namespace velto::commands
