// The simulator's options for testing scripts: answers chosen per path, a
// body cut off, a deployment made to fail, accounts of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/sim_process.h"

namespace velto::test {
namespace {

// Points velto at this simulator and supplies the token through the environment, so no login is
// needed first. Calls that name no token act as the demo account; those that follow a deployment
// to its end pass short_polls.
RunResult velto_against(const SimProcess& sim, const std::vector<std::string>& arguments,
                        const std::string& token = sim_demo_token, ProgramBuild build = ProgramBuild::release) {
  RunOptions options;
  options.environment = {{"VELTO_API", sim.base_url()}, {"VELTO_TOKEN", token}};
  options.build = build;
  return run_velto(arguments, options);
}

struct SimAnswerCase {
  const char* name;
  // The whole value of --answer: method, path, status and then the body. The body may be left out,
  // as in "GET /cli/whoami 500", where velto then prints its own "internal error" text.
  std::string answer;
  std::vector<std::string> command;
  std::string err;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure in place of the object's raw bytes.
void PrintTo(const SimAnswerCase& c, std::ostream* os) { *os << c.name; }

class SimAnswer : public ::testing::TestWithParam<SimAnswerCase> {};

TEST_P(SimAnswer, ReplacesTheServiceAnswerForThatPathOnly) {
  SimProcess sim({"--answer", GetParam().answer});
  RunResult r = velto_against(sim, GetParam().command);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, GetParam().err);
  // This holds only while no case replaces an answer that the status command itself asks for. A
  // case for GET /projects, for example, would need another command here.
  EXPECT_EQ(velto_against(sim, {"status", "shop"}).status, 0) << "other paths answer as usual";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimAnswer,
    ::testing::Values(
        SimAnswerCase{"error_with_message", R"(GET /cli/whoami 503 {"error":"down for maintenance"})", {"whoami"},
                   "error: down for maintenance (HTTP 503)\n"},
        SimAnswerCase{"error_without_body", "GET /cli/whoami 500", {"whoami"}, "error: internal error (HTTP 500)\n"},
        SimAnswerCase{"refused_token", "GET /cli/whoami 401 {}", {"whoami"},
                   "error: your token was not accepted. Run: velto login\n"},
        SimAnswerCase{"deploy_refused", R"(POST /projects/prj_k3m9x2a1/deploy 409 {"error":"frozen"})",
                   {"deploy", "shop"}, "error: frozen (HTTP 409)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A broken-off answer has to be reported like a failed connection, with nothing of the partial
// body shown. The whoami run then shows that the cut applies to the named path alone.
TEST(SimCutOff, AnswerThatBreaksOffIsUnreachable) {
  SimProcess sim({"--cut-off", "GET /projects"});
  RunResult r = velto_against(sim, {"projects"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: could not reach Veltohub. Check your internet connection.\n");
  EXPECT_EQ(velto_against(sim, {"whoami"}).status, 0);
}

TEST(SimFailNextDeploy, FailsOnlyTheNextDeployment) {
  // Both deployments must go to this one process, because the second run checks that the first has
  // used up the failure. A new simulator started with the same options would fail its first
  // deployment again.
  SimProcess sim({"--step-ms", "0", "--fail-next-deploy", "docs"});
  RunResult failed = velto_against(sim, {"deploy", "docs"}, sim_demo_token, ProgramBuild::short_polls);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "Deployment failed: build failed: made to fail by --fail-next-deploy\n");
  RunResult next = velto_against(sim, {"deploy", "docs"}, sim_demo_token, ProgramBuild::short_polls);
  EXPECT_EQ(next.status, 0) << next.err;
}

TEST(SimAccounts, EachHasItsOwnTokenNameAndProjects) {
  // The token ends at the first space and the rest is the name, so this value gives the token
  // vlt_other_0123456789 and the name "Other Person", with its own space kept.
  SimProcess sim({"--account", "vlt_other_0123456789 Other Person"});
  RunResult other = velto_against(sim, {"whoami"}, "vlt_other_0123456789");
  EXPECT_EQ(other.out, "Other Person <user2@example.com>\n") << other.err;
  EXPECT_EQ(velto_against(sim, {"whoami"}).out, "Demo User <demo@example.com>\n");

  // The demo account's list is the baseline for both accounts, which works because the two start
  // with the same variables for shop. After the change, only the other account's list may have
  // grown by one line.
  std::string before = velto_against(sim, {"env", "list", "shop"}).out;
  RunResult set = velto_against(sim, {"env", "set", "shop", "ONLY_OTHER=1"}, "vlt_other_0123456789");
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(velto_against(sim, {"env", "list", "shop"}, "vlt_other_0123456789").out, before + "ONLY_OTHER=1\n");
  EXPECT_EQ(velto_against(sim, {"env", "list", "shop"}).out, before);
}

struct BadOptionCase {
  const char* name;
  std::vector<std::string> arguments;
  // 2 when the option's value does not have the required form, 1 when the form is right but the
  // simulator cannot use it, such as a project that does not exist or a token already taken.
  int status;
  std::string message;  // the first line on standard error
};

void PrintTo(const BadOptionCase& c, std::ostream* os) { *os << c.name; }

class SimBadOption : public ::testing::TestWithParam<BadOptionCase> {};

TEST_P(SimBadOption, IsRefusedAtStart) {
  // The simulator is run here as an ordinary program, not through SimProcess, since its exit
  // status and error output are what is checked.
  RunResult r = run_program(VELTO_SIM_BINARY, GetParam().arguments);
  EXPECT_EQ(r.status, GetParam().status);
  // Only the first line is compared, so text after it may change freely. Without a line feed, find
  // returns npos and substr yields the whole output.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), GetParam().message);
  EXPECT_EQ(r.out, "");
}

// The generator turns each case's name into part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimBadOption,
    ::testing::Values(
        BadOptionCase{"unknown_project", {"--fail-next-deploy", "nope"}, 1,
                      "velto-sim: --fail-next-deploy: there is no project 'nope'"},
        BadOptionCase{"answer_without_status", {"--answer", "GET /projects"}, 2,
                      "velto-sim: option '--answer' needs 'METHOD PATH STATUS BODY' with a status from 100 to 599, "
                      "not 'GET /projects'"},
        BadOptionCase{"cut_off_without_path", {"--cut-off", "GET"}, 2,
                      "velto-sim: option '--cut-off' needs 'METHOD PATH', not 'GET'"},
        BadOptionCase{"account_without_name", {"--account", "vlt_x"}, 2,
                      "velto-sim: option '--account' needs 'TOKEN NAME', not 'vlt_x'"},
        BadOptionCase{"account_with_the_demo_token", {"--account", "vlt_demo_0123456789abcdef Someone"}, 1,
                      "velto-sim: the token of --account 'Someone' is already in use"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::test
