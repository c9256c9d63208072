#include <gtest/gtest.h>

#include "support/run_velto.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

const std::string root_page = R"(Manage your Veltohub projects from the terminal

Usage: velto <COMMAND>

Commands:
  login     Sign in with a personal token (create one in Account settings > CLI)
  logout    Forget the saved token
  whoami    Show who you are signed in as
  projects  List your projects
  status    Show a project's status
  deploy    Deploy a project
  logs      Show project logs
  env       Read and change environment variables
  help      Print this message or the help of the given subcommand(s)

Options:
  -h, --help     Print help
  -V, --version  Print version
)";

const std::string env_page = R"(Read and change environment variables

Usage: velto env <COMMAND>

Commands:
  list   List variables
  set    Set one or more variables: velto env set my-app KEY=value OTHER=value
  unset  Remove variables
  help   Print this message or the help of the given subcommand(s)

Options:
  -h, --help  Print help
)";

struct Page {
  std::vector<std::string> arguments;
  std::string page;
};

void PrintTo(const Page& c, std::ostream* os) { *os << ::testing::PrintToString(c.arguments); }

class CliHelpPage : public ::testing::TestWithParam<Page> {};

TEST_P(CliHelpPage, IsPrintedOnStandardOutput) {
  RunResult r = run_velto(GetParam().arguments);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, with_usage_name(GetParam().page));
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliHelpPage,
    ::testing::Values(
        Page{{"--help"}, root_page}, Page{{"-h"}, root_page}, Page{{"help"}, root_page},
        Page{{"login", "--help"}, R"(Sign in with a personal token (create one in Account settings > CLI)

Usage: velto login [OPTIONS]

Options:
      --token <TOKEN>  Paste the token here instead of being prompted
  -h, --help           Print help
)"},
        Page{{"logout", "-h"}, R"(Forget the saved token

Usage: velto logout

Options:
  -h, --help  Print help
)"},
        Page{{"whoami", "--help"}, R"(Show who you are signed in as

Usage: velto whoami

Options:
  -h, --help  Print help
)"},
        Page{{"help", "projects"}, R"(List your projects

Usage: velto projects

Options:
  -h, --help  Print help
)"},
        Page{{"status", "--help"}, R"(Show a project's status

Usage: velto status <PROJECT>

Arguments:
  <PROJECT>

Options:
  -h, --help  Print help
)"},
        Page{{"deploy", "-h"}, R"(Deploy a project

Usage: velto deploy [OPTIONS] <PROJECT>

Arguments:
  <PROJECT>

Options:
      --no-wait  Do not wait for the deployment to finish
  -h, --help     Print help
)"},
        Page{{"logs", "--help"}, R"(Show project logs

Usage: velto logs [OPTIONS] <PROJECT>

Arguments:
  <PROJECT>

Options:
  -l, --lines <LINES>  Number of lines (20 to 1000) [default: 100]
  -f, --follow         Keep watching for new lines
  -h, --help           Print help
)"},
        Page{{"env", "--help"}, env_page}, Page{{"help", "env"}, env_page},
        Page{{"env", "help"}, env_page},
        Page{{"env", "list", "--help"}, R"(List variables

Usage: velto env list <PROJECT>

Arguments:
  <PROJECT>

Options:
  -h, --help  Print help
)"},
        Page{{"help", "env", "set"}, R"(Set one or more variables: velto env set my-app KEY=value OTHER=value

Usage: velto env set [OPTIONS] <PROJECT> <PAIRS>...

Arguments:
  <PROJECT>
  <PAIRS>...

Options:
      --deploy  Deploy afterwards so the change takes effect
  -h, --help    Print help
)"},
        Page{{"env", "unset", "-h"}, R"(Remove variables

Usage: velto env unset [OPTIONS] <PROJECT> <KEYS>...

Arguments:
  <PROJECT>
  <KEYS>...

Options:
      --deploy
  -h, --help    Print help
)"},
        Page{{"help", "help"}, R"(Print this message or the help of the given subcommand(s)

Usage: velto help [COMMAND]...

Arguments:
  [COMMAND]...  Print help for the subcommand(s)
)"},
        Page{{"-V"}, "velto " VELTO_VERSION "\n"}, Page{{"--version"}, "velto " VELTO_VERSION "\n"}));

TEST(CliHelpPage, SameFormsGiveTheSamePage) {
  EXPECT_EQ(run_velto({"env", "set", "--help"}).out, run_velto({"help", "env", "set"}).out);
}

// A level with subcommands that is given nothing shows its page as a usage error.
TEST(CliHelpPage, MissingCommandGoesToStandardError) {
  for (const auto& [arguments, page] :
       {std::pair{std::vector<std::string>{}, root_page}, std::pair{std::vector<std::string>{"env"}, env_page}}) {
    RunResult r = run_velto(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, with_usage_name(page));
  }
}

RunOptions invoked_as(std::string argv0) {
  RunOptions options;
  options.argv0 = std::move(argv0);
  return options;
}

TEST(CliHelpPage, UsageNameFollowsTheInvocationNameButTheVersionLineDoesNot) {
  const RunOptions renamed = invoked_as("/opt/tools/vt.exe");
  RunResult page = run_velto({"env", "list", "-h"}, renamed);
  EXPECT_EQ(page.status, 0);
  EXPECT_NE(page.out.find("\nUsage: vt.exe env list <PROJECT>\n"), std::string::npos) << page.out;
  RunResult version = run_velto({"-V"}, renamed);
  EXPECT_EQ(version.out, "velto " VELTO_VERSION "\n");
}

TEST(CliHelpPage, UnreadableInvocationNameGivesTheProgramName) {
  if (program_is_windows()) {
    GTEST_SKIP() << "a Windows command line is UTF-16: wine cannot hand velto.exe a name that is not UTF-8";
  }
  RunResult unreadable = run_velto({"whoami", "-h"}, invoked_as("bin/v\xff"));
  EXPECT_NE(unreadable.out.find("\nUsage: velto whoami\n"), std::string::npos) << unreadable.out;
}

TEST(CliHelpPage, NeitherHelpNorVersionTouchesTheConfiguration) {
  TempDir home;
  RunOptions options;
  options.home = home.path();
  for (const auto& arguments : {std::vector<std::string>{"--version"}, std::vector<std::string>{}}) {
    run_velto(arguments, options);
  }
  EXPECT_TRUE(std::filesystem::is_empty(program_settings_root(home.path())));
}

}  // namespace
}  // namespace velto::test
