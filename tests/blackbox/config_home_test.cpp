// Without a usable HOME (and XDG_CONFIG_HOME) the home folder is the user
// database's; a user it does not know has no file at all, and nothing is
// ever written into the folder the run started in.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* home_is_linux = "velto.exe asks the shell for the roaming application-data folder";
constexpr const char* needs_root = "running as another user needs root, as the tests have in CI";

struct HomeCase {
  const char* name;
  std::optional<std::string> home;  // nullopt: unset
};

const HomeCase home_cases[] = {{"unset", std::nullopt}, {"empty", ""}, {"relative", "home"}, {"dot", "."}};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

// `env` words that give the run this HOME and no XDG_CONFIG_HOME, then velto.
std::vector<std::string> env_words(const HomeCase& c, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"-u", "XDG_CONFIG_HOME"};
  if (c.home) {
    words.push_back("HOME=" + *c.home);
  } else {
    words.insert(words.end(), {"-u", "HOME"});
  }
  words.push_back(VELTO_BINARY);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

class HomeFromUserDatabase : public testing::TestWithParam<HomeCase> {
 protected:
  void SetUp() override {
    if (program_is_windows()) GTEST_SKIP() << home_is_linux;
    if (::geteuid() != 0) GTEST_SKIP() << needs_root;
    server.script("GET", "/cli/whoami", reply(200, R"({"name":"Ada","email":"ada@example.com"})"));
    fs::permissions(started_in.path(), fs::perms(0777));  // a write there would succeed
  }

  RunOptions options() const {
    RunOptions options;
    options.environment = {{"VELTO_API", server.base_url()}};
    options.working_directory = started_in.path();
    return options;
  }

  ScriptServer server;
  TempDir started_in;
};

// A user the database does not know: reading finds no file, writing is
// refused with one line.
TEST_P(HomeFromUserDatabase, UnknownUserHasNoFile) {
  const std::string refusal =
      "error: could not save your login: no home folder is known (HOME is not an absolute path, and the user "
      "database names none)\n";
  auto as_unknown_user = [&](const std::vector<std::string>& arguments, RunOptions options) {
    std::vector<std::string> words = {"--reuid=4242", "--regid=4242", "--clear-groups", "env"};
    for (auto& word : env_words(GetParam(), arguments)) words.push_back(word);
    return run_program("/usr/bin/setpriv", words, options);
  };
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"login", "--token", "vlt_x"}, std::vector<std::string>{"logout"}}) {
    RunResult r = as_unknown_user(command, options());
    EXPECT_EQ(r.status, 1) << command[0];
    EXPECT_EQ(r.out, "") << command[0];
    EXPECT_EQ(r.err, refusal) << command[0];
  }
  RunResult signed_out = as_unknown_user({"whoami"}, options());
  EXPECT_EQ(signed_out.status, 1);
  EXPECT_EQ(signed_out.err, "error: you are not signed in. Run: velto login\n");

  RunOptions with_token = options();
  with_token.environment["VELTO_TOKEN"] = "vlt_env";
  RunResult r = as_unknown_user({"whoami"}, with_token);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Ada <ada@example.com>\n");
  EXPECT_EQ(server.received().size(), 1u);
  EXPECT_TRUE(fs::is_empty(started_in.path()));
}

// A user the database knows: its home, in a private mount of a user
// database that names a home of the test's.
TEST_P(HomeFromUserDatabase, KnownUserSignsInAtTheDatabasesHome) {
  TempDir home;
  write_file(home.path() / "passwd", "root:x:0:0:root:" + home.path().string() + ":/bin/sh\n");
  auto in_private_mount = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"-m", "sh", "-c", R"(mount --bind "$1" /etc/passwd || exit 99; shift; exec env "$@")",
                                      "sh", (home.path() / "passwd").string()};
    for (auto& word : env_words(GetParam(), arguments)) words.push_back(word);
    return run_program("/usr/bin/unshare", words, options());
  };
  RunResult login = in_private_mount({"login", "--token", "vlt_x"});
  if (login.status == 99 || (login.status != 0 && login.err.find("unshare") != std::string::npos)) {
    GTEST_SKIP() << "no private mount namespace here: " << login.err;
  }
  EXPECT_EQ(login.status, 0) << login.err;
  EXPECT_EQ(login.out, "Signed in as Ada <ada@example.com>\n");
  EXPECT_EQ(read_file(home.path() / ".config" / "velto" / "config.json"),
            "{\n  \"api\": null,\n  \"token\": \"vlt_x\"\n}");
  RunResult whoami = in_private_mount({"whoami"});
  EXPECT_EQ(whoami.status, 0) << whoami.err;
  EXPECT_EQ(server.received().back().header("Authorization"), "Bearer vlt_x");
  RunResult logout = in_private_mount({"logout"});
  EXPECT_EQ(logout.status, 0) << logout.err;
  EXPECT_EQ(read_file(home.path() / ".config" / "velto" / "config.json"), "{\n  \"api\": null,\n  \"token\": null\n}");
  EXPECT_TRUE(fs::is_empty(started_in.path()));
}

INSTANTIATE_TEST_SUITE_P(Homes, HomeFromUserDatabase, testing::ValuesIn(home_cases),
                         [](const testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::test
