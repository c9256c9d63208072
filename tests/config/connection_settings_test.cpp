// POSIX only: puts the configuration in the Linux folder (XDG_CONFIG_HOME), with the POSIX environment calls.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/config.h"
#include "config/connection_settings.h"
#include "support/failure.h"
#include "support/scoped_environment.h"
#include "support/run_velto.h"

namespace velto::config {

// Stands outside the unnamed namespace on purpose: argument-dependent lookup searches the
// namespace of the type but does not follow it into an unnamed namespace nested there. The quotes
// make spaces at either end of a value visible.
void PrintTo(const ConnectionSettings& settings, std::ostream* out) {
  *out << "{api_base: '" << settings.api_base << "', token: '" << settings.token << "'}";
}

namespace {

using test::ScopedVariable;

// Must be defined before settings_cases, whose rows copy it during initialisation.
const std::string default_base(default_api_base);

// One combination of the two variables and the file, with the settings that must come out of it.
struct SettingsCase {
  const char* name;
  std::optional<std::string> velto_api;    // nullopt: not set
  std::optional<std::string> velto_token;  // nullopt: not set
  std::optional<std::string> file;         // nullopt: no file
  std::optional<ConnectionSettings> expected;  // nullopt: not signed in
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

const SettingsCase settings_cases[] = {
    {"token_from_environment_without_file", std::nullopt, "vlt_env", std::nullopt,
     ConnectionSettings{default_base, "vlt_env"}},
    {"empty_token_from_environment_counts", std::nullopt, "", std::nullopt,
     ConnectionSettings{default_base, ""}},
    {"token_from_file", std::nullopt, std::nullopt, R"({"token":"vlt_file"})",
     ConnectionSettings{default_base, "vlt_file"}},
    {"empty_token_from_file_counts", std::nullopt, std::nullopt, R"({"token":""})",
     ConnectionSettings{default_base, ""}},
    {"environment_token_wins_over_file", std::nullopt, "vlt_env", R"({"token":"vlt_file"})",
     ConnectionSettings{default_base, "vlt_env"}},
    {"empty_environment_token_wins_over_file", std::nullopt, "", R"({"token":"vlt_file"})",
     ConnectionSettings{default_base, ""}},
    {"token_kept_untrimmed", std::nullopt, " vlt_x \n", std::nullopt,
     ConnectionSettings{default_base, " vlt_x \n"}},
    {"api_from_file", std::nullopt, std::nullopt, R"({"api":"https://h","token":"t"})",
     ConnectionSettings{"https://h", "t"}},
    {"environment_api_wins_over_file", "http://127.0.0.1:9", std::nullopt,
     R"({"api":"https://h","token":"t"})", ConnectionSettings{"http://127.0.0.1:9", "t"}},
    {"empty_environment_api_wins_over_file", "", std::nullopt, R"({"api":"https://h","token":"t"})",
     ConnectionSettings{"", "t"}},
    {"empty_api_from_file", std::nullopt, std::nullopt, R"({"api":"","token":"t"})",
     ConnectionSettings{"", "t"}},
    {"api_from_file_token_from_environment", std::nullopt, "vlt_env", R"({"api":"https://h"})",
     ConnectionSettings{"https://h", "vlt_env"}},
    {"api_from_environment_token_from_file", "https://e", std::nullopt, R"({"token":"vlt_file"})",
     ConnectionSettings{"https://e", "vlt_file"}},
    {"three_trailing_slashes_removed", std::nullopt, std::nullopt, R"({"api":"https://h///","token":"t"})",
     ConnectionSettings{"https://h", "t"}},
    {"trailing_slashes_of_environment_removed", "https://e//", "t", std::nullopt,
     ConnectionSettings{"https://e", "t"}},
    {"path_kept_without_slash", "https://h/api/", "t", std::nullopt, ConnectionSettings{"https://h/api", "t"}},
    {"only_slashes_become_empty", "///", "t", std::nullopt, ConnectionSettings{"", "t"}},
    {"spaces_kept", " https://h/ ", "t", std::nullopt, ConnectionSettings{" https://h/ ", "t"}},
    {"slashes_before_trailing_space_kept", "https://h/ /", "t", std::nullopt,
     ConnectionSettings{"https://h/ ", "t"}},
    {"malformed_file_api_ignored", std::nullopt, "t", R"({"api":"https://h","token":5})",
     ConnectionSettings{default_base, "t"}},
    {"token_not_utf8_counts_as_unset", std::nullopt, "vlt_\xff", R"({"token":"vlt_file"})",
     ConnectionSettings{default_base, "vlt_file"}},
    {"api_not_utf8_counts_as_unset", "https://\xc3(", "t", R"({"api":"https://h"})",
     ConnectionSettings{"https://h", "t"}},
    {"api_not_utf8_gives_the_default", "https://\xed\xa0\x80", "t", std::nullopt,
     ConnectionSettings{default_base, "t"}},

    {"no_token_anywhere", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"file_with_api_but_no_token", std::nullopt, std::nullopt, R"({"api":"https://h"})", std::nullopt},
    {"file_with_null_token", "https://e", std::nullopt, R"({"api":null,"token":null})", std::nullopt},
    {"malformed_file_token_ignored", std::nullopt, std::nullopt, R"({"api":1,"token":"vlt_file"})",
     std::nullopt},
    {"token_not_utf8_and_none_in_file", std::nullopt, "vlt_\xc0\xaf", std::nullopt, std::nullopt},
};

// GoogleTest sets the parameter before it constructs the fixture, which is why the member
// initialisers may call GetParam(). Each row gets a new fixture and so a new folder.
class ConnectionSettingsFrom : public testing::TestWithParam<SettingsCase> {
 protected:
  // Has to be declared before xdg_, which takes its path. Members are destroyed in reverse order,
  // so the variable's guard goes before the folder it names.
  test::TempDir temp_;
  ScopedVariable xdg_{"XDG_CONFIG_HOME", temp_.path().string()};
  ScopedVariable api_{"VELTO_API", GetParam().velto_api};
  ScopedVariable token_{"VELTO_TOKEN", GetParam().velto_token};
};

TEST_P(ConnectionSettingsFrom, Sources) {
  // config_path() is asked only now, with XDG_CONFIG_HOME already set by the fixture, so the file
  // lands in the temporary folder. Rows without a file leave that folder as it was created.
  if (GetParam().file) test::write_file(config_path().value(), *GetParam().file);
  if (GetParam().expected) {
    EXPECT_EQ(connection_settings(), *GetParam().expected);
  } else {
    // Without a token no settings may be returned, even if an address is known. The whole text is
    // compared, with its prefix and final line feed.
    EXPECT_EQ(test::failure_text([] { connection_settings(); }), "error: you are not signed in. Run: velto login\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionSettingsFrom, testing::ValuesIn(settings_cases),
                         [](const testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

// For tests that write the file themselves. Both variables start out unset, so values from the
// shell that runs the tests cannot override what the file says.
class ConnectionSettingsFile : public testing::Test {
 protected:
  test::TempDir temp_;
  ScopedVariable xdg_{"XDG_CONFIG_HOME", temp_.path().string()};
  ScopedVariable api_{"VELTO_API", std::nullopt};
  ScopedVariable token_{"VELTO_TOKEN", std::nullopt};
};

// The table takes its expected default from the same constant, so it would go on passing if that
// constant became an http address. This test checks the constant itself.
TEST_F(ConnectionSettingsFile, DefaultBaseIsHttpsWithoutTrailingSlash) {
  EXPECT_TRUE(default_base.starts_with("https://"));
  EXPECT_FALSE(default_base.ends_with("/"));
}

// Guards against keeping the first result for the life of the process.
TEST_F(ConnectionSettingsFile, FileIsReadAgainEachTime) {
  save_config({"https://one", "vlt_one"});
  EXPECT_EQ(connection_settings(), (ConnectionSettings{"https://one", "vlt_one"}));
  save_config({std::nullopt, "vlt_two"});
  EXPECT_EQ(connection_settings(), (ConnectionSettings{default_base, "vlt_two"}));
}

TEST_F(ConnectionSettingsFile, VariableNamesAreCaseSensitive) {
  ScopedVariable lower_token{"velto_token", "vlt_lower"};
  ScopedVariable mixed_api{"Velto_Api", "https://mixed"};
  save_config({std::nullopt, "vlt_file"});
  EXPECT_EQ(connection_settings(), (ConnectionSettings{default_base, "vlt_file"}));
}

}  // namespace
}  // namespace velto::config
