#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/spawn.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

constexpr const char* ada_account = R"({"name":"Ada Lovelace","email":"ada@example.com"})";
constexpr const char* prefix_error =
    "error: that does not look like a Veltohub token (it starts with vlt_)\n";

std::string json_value(const std::optional<std::string>& text) {
  return text ? "\"" + *text + "\"" : "null";
}

// The file as the program lays it out.
std::string config_text(const std::optional<std::string>& api,
                        const std::optional<std::string>& token) {
  return "{\n  \"api\": " + json_value(api) + ",\n  \"token\": " + json_value(token) + "\n}";
}

class SignIn : public testing::Test {
 protected:
  void SetUp() override { server.script("GET", "/cli/whoami", reply(200, ada_account)); }

  std::filesystem::path config_file() const { return program_config_file(home.path()); }

  enum class Api { server, from_file };

  // Runs velto with this test's home folder and, unless `environment` names
  // another or the file is to choose, VELTO_API pointing at the server.
  RunResult velto(const std::vector<std::string>& arguments,
                  std::map<std::string, std::string> environment = {}, std::string input = "",
                  Api api = Api::server) {
    if (api == Api::server) environment.try_emplace("VELTO_API", server.base_url());
    RunOptions options;
    options.environment = std::move(environment);
    options.home = home.path();
    options.input = std::move(input);
    return run_velto(arguments, options);
  }

  ScriptServer server;
  TempDir home;
};

struct TokenCase {
  const char* name;
  std::string given;
  std::optional<std::string> saved;  // nullopt: refused, nothing written
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class LoginToken : public SignIn, public testing::WithParamInterface<TokenCase> {};

TEST_P(LoginToken, TrimsAndChecksThePrefixBeforeSaving) {
  const TokenCase& c = GetParam();
  RunResult r = velto({"login", "--token", c.given});
  if (c.saved) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Signed in as Ada Lovelace <ada@example.com>\n");
    EXPECT_EQ(r.err, "");  // no prompt when the token is given
    EXPECT_EQ(read_file(config_file()), config_text(std::nullopt, c.saved));
    ASSERT_EQ(server.received_targets(), std::vector<std::string>{"GET /cli/whoami"});
    EXPECT_EQ(server.received().at(0).header("Authorization"), "Bearer " + *c.saved);
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, prefix_error);  // no prompt even for an empty token
    EXPECT_FALSE(std::filesystem::exists(config_file()));
    EXPECT_TRUE(server.received().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, LoginToken,
    testing::Values(TokenCase{"plain", "vlt_abc123", "vlt_abc123"},
                    TokenCase{"prefix_alone", "vlt_", "vlt_"},
                    TokenCase{"spaces_and_line_break_around", "  vlt_x\n", "vlt_x"},
                    TokenCase{"tabs_and_crlf_around", "\tvlt_x\r\n", "vlt_x"},
                    TokenCase{"unicode_spaces_around", "\u3000\u00a0vlt_u\u2003\u0085", "vlt_u"},
                    TokenCase{"space_inside_kept", "vlt_a b", "vlt_a b"},
                    TokenCase{"non_ascii_kept", "vlt_ключ", "vlt_ключ"},
                    TokenCase{"upper_case_prefix", "VLT_abc", std::nullopt},
                    TokenCase{"mixed_case_prefix", "vLt_abc", std::nullopt},
                    TokenCase{"shorter_than_prefix", "vlt", std::nullopt},
                    TokenCase{"empty", "", std::nullopt},
                    TokenCase{"only_white_space", " \n\t", std::nullopt},
                    TokenCase{"no_break_space_inside_prefix", "vlt\u00a0_x", std::nullopt},
                    TokenCase{"other_prefix", "ghp_abc", std::nullopt}),
    [](const testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

TEST_F(SignIn, PromptWithoutTerminalReadsNothing) {
  // Standard input is never read: the token must come from the terminal,
  // and there is none here.
  RunResult r = velto({"login"}, {}, "vlt_from_standard_input\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string("Paste your token: ") + prefix_error);
  EXPECT_FALSE(std::filesystem::exists(config_file()));
  EXPECT_TRUE(server.received().empty());
}

TEST_F(SignIn, EnvironmentTokenIsUsedForTheCheckButTheNewOneIsSaved) {
  RunResult r = velto({"login", "--token", "vlt_new"}, {{"VELTO_TOKEN", "vlt_env"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Signed in as Ada Lovelace <ada@example.com>\n");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received().at(0).header("Authorization"), "Bearer vlt_env");
  EXPECT_EQ(read_file(config_file()), config_text(std::nullopt, "vlt_new"));
}

TEST_F(SignIn, KeepsTheFileApiAndChecksThere) {
  write_file(config_file(), config_text(server.base_url(), "vlt_old"));
  RunResult r = velto({"login", "--token", "vlt_new"}, {}, "", Api::from_file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /cli/whoami"});
  EXPECT_EQ(server.received().at(0).header("Authorization"), "Bearer vlt_new");
  EXPECT_EQ(read_file(config_file()), config_text(server.base_url(), "vlt_new"));
}

TEST_F(SignIn, EnvironmentApiWinsOverTheFileApiButTheFileKeepsIt) {
  write_file(config_file(), config_text("http://127.0.0.1:1/unused", std::nullopt));
  RunResult r = velto({"login", "--token", "vlt_new"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(server.received().size(), 1u);
  EXPECT_EQ(read_file(config_file()), config_text("http://127.0.0.1:1/unused", "vlt_new"));
}

TEST_F(SignIn, CorruptFileLosesItsApiAtLogin) {
  write_file(config_file(), R"({"api": "http://elsewhere", "token": 5})");
  RunResult r = velto({"login", "--token", "vlt_new"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(config_file()), config_text(std::nullopt, "vlt_new"));
}

struct RefusalCase {
  const char* name;
  std::optional<std::string> earlier_file;        // nullopt: no file before the login
  std::map<std::string, std::string> environment;
  int status;
  std::string file_after;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class LoginAnswer : public SignIn, public testing::WithParamInterface<RefusalCase> {};

// Only a refusal of the very token just saved puts the earlier record back.
TEST_P(LoginAnswer, KeepsTheNewTokenUnlessItWasRefused) {
  const RefusalCase& c = GetParam();
  server.script("GET", "/cli/whoami", reply(c.status, R"({"error":"bad token"})"));
  if (c.earlier_file) write_file(config_file(), *c.earlier_file);
  RunResult r = velto({"login", "--token", "vlt_bad"}, c.environment);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, c.status == 401 ? "error: your token was not accepted. Run: velto login\n"
                                   : "error: bad token (HTTP 500)\n");
  EXPECT_EQ(read_file(config_file()), c.file_after);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LoginAnswer,
    testing::Values(
        RefusalCase{"refused_keeps_earlier_token", config_text(std::nullopt, "vlt_good"), {}, 401,
                    config_text(std::nullopt, "vlt_good")},
        RefusalCase{"refused_keeps_earlier_api", config_text("http://example.test", "vlt_good"), {},
                    401, config_text("http://example.test", "vlt_good")},
        RefusalCase{"refused_without_earlier_token", std::nullopt, {}, 401,
                    config_text(std::nullopt, std::nullopt)},
        RefusalCase{"environment_token_refused_new_one_stays", config_text(std::nullopt, "vlt_good"),
                    {{"VELTO_TOKEN", "vlt_env"}}, 401, config_text(std::nullopt, "vlt_bad")},
        RefusalCase{"other_error_new_one_stays", config_text(std::nullopt, "vlt_good"), {}, 500,
                    config_text(std::nullopt, "vlt_bad")}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

struct UnsendableCase {
  const char* name;
  std::string given;
  std::map<std::string, std::string> environment;
};

void PrintTo(const UnsendableCase& c, std::ostream* os) { *os << c.name; }

class LoginUnsendable : public SignIn, public testing::WithParamInterface<UnsendableCase> {};

// A token that can never go out in a header is refused before it is saved,
// so the earlier one keeps working.
TEST_P(LoginUnsendable, KeepsTheEarlierRecordAndSendsNothing) {
  const std::string earlier = config_text("http://example.test", "vlt_good");
  write_file(config_file(), earlier);
  RunResult r = velto({"login", "--token", GetParam().given}, GetParam().environment);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: your token contains characters that cannot be sent. Run: velto login\n");
  EXPECT_EQ(read_file(config_file()), earlier);
  EXPECT_TRUE(server.received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, LoginUnsendable,
    testing::Values(UnsendableCase{"header_injection", "vlt_x\r\nX: 1", {}},
                    UnsendableCase{"line_feed_inside", "vlt_a\nb", {}},
                    UnsendableCase{"tab_inside", "vlt_a\tb", {}},
                    UnsendableCase{"escape_inside", "vlt_a\x1b[2Jb", {}},
                    UnsendableCase{"delete_inside", "vlt_a\x7f", {}},
                    UnsendableCase{"environment_token_sendable", "vlt_x\r\nX: 1", {{"VELTO_TOKEN", "vlt_env"}}}),
    [](const testing::TestParamInfo<UnsendableCase>& info) { return info.param.name; });

TEST_F(SignIn, RefusedTokenLeavesTheEarlierOneWorking) {
  write_file(config_file(), config_text(std::nullopt, "vlt_good"));
  server.script("GET", "/cli/whoami", reply(401, R"({"error":"bad token"})"));
  ASSERT_EQ(velto({"login", "--token", "vlt_bad"}).status, 1);

  server.script("GET", "/cli/whoami", reply(200, ada_account));
  RunResult again = velto({"whoami"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(server.received().at(1).header("Authorization"), "Bearer vlt_good");
}

struct BesideCase {
  const char* name;
  std::vector<std::string> arguments;  // of the run made while the refused login waits
  std::string file_after;
};

void PrintTo(const BesideCase& c, std::ostream* os) { *os << c.name; }

class RefusedLoginBeside : public SignIn, public testing::WithParamInterface<BesideCase> {};

// A refused login puts back only its own write: what another run saved
// while the refusal was on its way stays. The refusal is held at the server
// until the other run has ended.
TEST_P(RefusedLoginBeside, LeavesTheOtherRunsResult) {
  ProgramRun both(home.path());  // under wine: one user for the two runs side by side
  write_file(config_file(), config_text(std::nullopt, "vlt_good"));
  std::promise<void> arrived, go;
  std::shared_future<void> may_answer = go.get_future().share();
  // Only the first request is held: the refused login's check.
  server.on_request([&arrived, may_answer, first = std::make_shared<std::atomic<bool>>(true)](const Received&) {
    if (!first->exchange(false)) return;
    arrived.set_value();
    may_answer.wait();
  });
  server.script("GET", "/cli/whoami", {reply(401, R"({"error":"bad token"})"), reply(200, ada_account)});

  std::future<RunResult> refused = std::async(std::launch::async, [this] { return velto({"login", "--token", "vlt_bad"}); });
  std::future<void> came = arrived.get_future();
  if (came.wait_for(hang_limit) != std::future_status::ready) {
    go.set_value();
    FAIL() << "the refused login's check never came";
  }
  RunResult beside = velto(GetParam().arguments);
  go.set_value();
  RunResult r = refused.get();

  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: your token was not accepted. Run: velto login\n");
  EXPECT_EQ(read_file(config_file()), GetParam().file_after);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RefusedLoginBeside,
    testing::Values(BesideCase{"good_login", {"login", "--token", "vlt_new"}, config_text(std::nullopt, "vlt_new")},
                    BesideCase{"logout", {"logout"}, config_text(std::nullopt, std::nullopt)}),
    [](const testing::TestParamInfo<BesideCase>& info) { return info.param.name; });

TEST_F(SignIn, UnreachableServiceAfterSaving) {
  RunResult r = velto({"login", "--token", "vlt_x"}, {{"VELTO_API", "http://127.0.0.1:1"}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: could not reach Veltohub. Check your internet connection.\n");
  EXPECT_EQ(read_file(config_file()), config_text(std::nullopt, "vlt_x"));
}

TEST_F(SignIn, LogoutWithoutFileWritesTheEmptyRecord) {
  RunResult r = velto({"logout"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Signed out. To revoke the token itself, delete it in Account settings.\n");
  EXPECT_EQ(r.err, "");
  std::string content = read_file(config_file());
  EXPECT_EQ(content, "{\n  \"api\": null,\n  \"token\": null\n}");
  EXPECT_EQ(content.size(), 34u);
  EXPECT_TRUE(server.received().empty());
}

TEST_F(SignIn, LogoutKeepsApiAndIgnoresEnvironmentToken) {
  write_file(config_file(), config_text("http://example.test", "vlt_old"));
  RunResult r = velto({"logout"}, {{"VELTO_TOKEN", "vlt_env"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(config_file()), config_text("http://example.test", std::nullopt));
  EXPECT_TRUE(server.received().empty());
}

TEST_F(SignIn, WhoamiAfterLogout) {
  ASSERT_EQ(velto({"login", "--token", "vlt_x"}).status, 0);
  ASSERT_EQ(velto({"logout"}).status, 0);

  RunResult signed_out = velto({"whoami"});
  EXPECT_EQ(signed_out.status, 1);
  EXPECT_EQ(signed_out.out, "");
  EXPECT_EQ(signed_out.err, "error: you are not signed in. Run: velto login\n");

  RunResult with_environment = velto({"whoami"}, {{"VELTO_TOKEN", "vlt_env"}});
  EXPECT_EQ(with_environment.status, 0) << with_environment.err;
  EXPECT_EQ(with_environment.out, "Ada Lovelace <ada@example.com>\n");
}

struct AccountCase {
  const char* name;
  std::string body;
  const char* shown;
};

void PrintTo(const AccountCase& c, std::ostream* os) { *os << c.name; }

class WhoamiAnswer : public SignIn, public testing::WithParamInterface<AccountCase> {};

TEST_P(WhoamiAnswer, ShowsNameAndEmailOrDashes) {
  server.script("GET", "/cli/whoami", reply(200, GetParam().body));
  RunResult r = velto({"whoami"}, {{"VELTO_TOKEN", "vlt_w"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(GetParam().shown) + "\n");
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received().at(0).header("Authorization"), "Bearer vlt_w");
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, WhoamiAnswer,
    testing::Values(AccountCase{"complete", ada_account, "Ada Lovelace <ada@example.com>"},
                    AccountCase{"extra_members_ignored",
                                R"({"name":"Ada","email":"a@b.c","plan":"pro"})", "Ada <a@b.c>"},
                    AccountCase{"missing_email", R"({"name":"Ada"})", "Ada <->"},
                    AccountCase{"name_not_text", R"({"name":null,"email":"a@b.c"})", "- <a@b.c>"},
                    AccountCase{"array", R"(["Ada","a@b.c"])", "- <->"},
                    AccountCase{"not_json", "<html>hi</html>", "- <->"},
                    AccountCase{"empty_texts", R"({"name":"","email":""})", " <>"}),
    [](const testing::TestParamInfo<AccountCase>& info) { return info.param.name; });

TEST_F(SignIn, LoginShowsAccountDashesToo) {
  server.script("GET", "/cli/whoami", reply(200, R"({"name":"Ada"})"));
  RunResult r = velto({"login", "--token", "vlt_x"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Signed in as Ada <->\n");
}

}  // namespace
}  // namespace velto::test
