// End-to-end runs of velto against the local simulator, as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/run_velto.h"
#include "support/sim_process.h"

namespace velto::test {
namespace {

// Whether a run is given the demo token in VELTO_TOKEN, or signs in only
// through what a login saved.
enum class TokenVariable { set, unset };

// GoogleTest builds a new fixture for each test, so every test starts with a fresh simulator and
// an empty home. Runs within one test share both, which is how a login or a changed variable
// carries over from one run to the next.
class SimSession : public ::testing::Test {
 protected:
  // Deployments finish at once, so a followed deploy ends at its first poll.
  SimProcess sim{{"--step-ms", "0"}};
  TempDir home;

  // Runs velto in the shared home against the shared simulator. With TokenVariable::unset the run
  // gets no VELTO_TOKEN, so it succeeds only if an earlier login in the same test left a token in
  // the home.
  RunResult velto(const std::vector<std::string>& arguments, TokenVariable token = TokenVariable::set,
                  ProgramBuild build = ProgramBuild::release) {
    RunOptions options;
    options.home = home.path();
    options.build = build;
    options.environment["VELTO_API"] = sim.base_url();
    if (token == TokenVariable::set) options.environment["VELTO_TOKEN"] = sim_demo_token;
    return run_velto(arguments, options);
  }
};

TEST_F(SimSession, SignInLookAroundAndSignOut) {
  // The order of the runs matters: the login saves the token, the following runs depend on it, and
  // the logout removes it, so that the last whoami must fail. None of them sets VELTO_TOKEN, which
  // would hide a login that was not saved.
  RunResult login = velto({"login", "--token", sim_demo_token}, TokenVariable::unset);
  EXPECT_EQ(login.status, 0) << login.err;
  EXPECT_EQ(login.out, "Signed in as Demo User <demo@example.com>\n");

  EXPECT_EQ(velto({"whoami"}, TokenVariable::unset).out, "Demo User <demo@example.com>\n");

  RunResult projects = velto({"projects"}, TokenVariable::unset);
  EXPECT_EQ(projects.status, 0);
  // The header has to come first, while the row is looked for anywhere, so the order of the
  // projects is not fixed by this test.
  EXPECT_TRUE(projects.out.starts_with("NAME                         STATUS       TYPE       ADDRESS\n"));
  EXPECT_NE(projects.out.find("Café Ünö                     live         web        https://cafe-uno.veltohub.app\n"),
            std::string::npos)
      << projects.out;

  // Names match without regard to case, beyond ASCII too: É, Ü and Ö find é, ü and ö. The output
  // shows the project's stored spelling, not the typed one.
  RunResult status = velto({"status", "CAFÉ ÜNÖ"}, TokenVariable::unset);
  EXPECT_EQ(status.status, 0) << status.err;
  EXPECT_TRUE(status.out.starts_with("Café Ünö\n  address:   https://cafe-uno.veltohub.app\n")) << status.out;

  EXPECT_EQ(velto({"logout"}, TokenVariable::unset).status, 0);
  RunResult after = velto({"whoami"}, TokenVariable::unset);
  EXPECT_EQ(after.status, 1);
  EXPECT_EQ(after.err, "error: you are not signed in. Run: velto login\n");
}

TEST_F(SimSession, RefusedTokenIsReported) {
  RunOptions options;
  // The options are built by hand because the fixture's velto() can send only the demo token.
  options.environment = {{"VELTO_API", sim.base_url()}, {"VELTO_TOKEN", "vlt_not_known"}};
  RunResult r = run_velto({"projects"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: your token was not accepted. Run: velto login\n");
}

TEST_F(SimSession, VariablesAreSetListedAndRemoved) {
  std::string before = velto({"env", "list", "shop"}).out;
  // The second argument has two equals signs. The first one ends the name, so URL gets the value
  // "a=b"; removing it below by the name URL confirms the split.
  RunResult set = velto({"env", "set", "shop", "GREETING=hello world", "URL=a=b"});
  EXPECT_EQ(set.out, "Saved 2 variable(s).\nRun `velto deploy <project>` for the change to take effect.\n");
  // New variables are listed after the existing ones, in the order they were given.
  EXPECT_EQ(velto({"env", "list", "shop"}).out, before + "GREETING=hello world\nURL=a=b\n");

  RunResult unset = velto({"env", "unset", "shop", "GREETING", "URL"});
  EXPECT_EQ(unset.out, "Removed.\nRun `velto deploy <project>` for the change to take effect.\n");
  EXPECT_EQ(velto({"env", "list", "shop"}).out, before);
}

TEST_F(SimSession, DeployIsFollowedToItsEnd) {
  // Progress goes to standard output in both runs. When the deployment fails, its reason goes to
  // standard error and the exit status becomes 1.
  RunResult ok = velto({"deploy", "shop"}, TokenVariable::set, ProgramBuild::short_polls);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "Deployment queued.\n  deployed\nDone: https://shop.veltohub.app\n");

  RunResult broken = velto({"deploy", "broken-build"}, TokenVariable::set, ProgramBuild::short_polls);
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "Deployment queued.\n  failed\n");
  EXPECT_EQ(broken.err, "Deployment failed: build failed: npm run build exited with code 1\n");
}

TEST_F(SimSession, LogsShowTheNewestWindow) {
  // A window below 20 lines is asked for as 20.
  RunResult logs = velto({"logs", "shop", "--lines", "5"});
  EXPECT_EQ(logs.status, 0) << logs.err;
  EXPECT_EQ(std::count(logs.out.begin(), logs.out.end(), '\n'), 20) << logs.out;

  // The deployment is not followed, yet its log lines can be read at once because the simulator's
  // steps take no time.
  velto({"deploy", "docs", "--no-wait"});
  RunResult fresh = velto({"logs", "docs"});
  // Traffic lines follow "is live" a second later, which a slow run may reach.
  const std::size_t queued = fresh.out.find("queued (trigger: cli)\n");
  const std::size_t live = fresh.out.find(" is live\n");
  // Both searches are checked for npos before the comparison. npos is the largest size_t, so a
  // missing "is live" line would otherwise still pass as coming after "queued".
  EXPECT_NE(queued, std::string::npos) << fresh.out;
  EXPECT_NE(live, std::string::npos) << fresh.out;
  EXPECT_LT(queued, live) << fresh.out;
}

}  // namespace
}  // namespace velto::test
