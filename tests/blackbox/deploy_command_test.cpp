/*
 * Runs `velto deploy` against a scripted server and compares exit status, both output streams and
 * the requests that arrived. A run looks the project up with GET /projects, posts a deployment
 * request and, unless --no-wait is given, reads the deployment record until its status is deployed
 * or failed. Answers must be scripted before the program starts, because the requests come from
 * that separate program. The parameterized suites share one fixture and vary the server's answers.
 * Waiting cases use the build with short polls, except the one that measures the released pause.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/piped_velto.h"
#include "blackbox/released_pause.h"
#include "support/command_fixture.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

// run() takes the arguments that follow the command name, while the PipedVelto cases below spell
// out `deploy` themselves. The project lookup is already answered, with `shop` resolving to id p1,
// so a test scripts GET /projects again when it needs a different record.
class DeployCommand : public CommandRun {
 protected:
  DeployCommand() : CommandRun("deploy") {}
};

TEST_F(DeployCommand, NoWaitSendsOneDeploymentRequest) {
  server.script("POST", "/projects/p1/deploy", reply(200, R"({"deduped":false})"));
  RunResult r = run({"shop", "--no-wait"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Deployment queued.\n");
  EXPECT_EQ(r.err, "");
  // Comparing the whole list in order also proves that no poll followed the deployment request.
  EXPECT_EQ(server.received_targets(), (std::vector<std::string>{"GET /projects", "POST /projects/p1/deploy"}));
  // Index 1 is the POST, after the project lookup. The expectation above does not stop the test,
  // so at() matters: it throws if the request never came.
  Received post = server.received().at(1);
  EXPECT_EQ(post.body, R"({"trigger":"cli"})");
  EXPECT_EQ(post.header("Content-Type"), "application/json");
  EXPECT_EQ(post.header("Authorization"), "Bearer vlt_test");
}

struct AnswerCase {
  const char* name;
  Reply answer;
  // The whole of standard output under --no-wait, not just a part to search for.
  const char* out;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnswerCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class DeployAnswer : public DeployCommand, public testing::WithParamInterface<AnswerCase> {};

// The answer decides which line is printed, not whether the run succeeds. JSON true gives the
// following line; the string "true", the number 1, a missing member and a body that is not JSON
// fall back to the queued line, with status 0 throughout.
TEST_P(DeployAnswer, OnlyJsonTrueDedupedFollowsARunningDeployment) {
  server.script("POST", "/projects/p1/deploy", GetParam().answer);
  RunResult r = run({"shop", "--no-wait"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "");
  // Without waiting nothing is polled, deduplicated or not.
  EXPECT_EQ(server.received_targets().size(), 2u);
}

constexpr const char* following = "A deployment is already in progress; following it.\n";
constexpr const char* queued = "Deployment queued.\n";

// The last argument turns the case name into the test name, so names must be unique within the
// suite and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeployAnswer,
    testing::Values(AnswerCase{"deduped_true", reply(200, R"({"deduped":true})"), following},
                    AnswerCase{"deduped_true_created", reply(201, R"({"deduped":true,"id":"d9"})"), following},
                    AnswerCase{"deduped_string", reply(200, R"({"deduped":"true"})"), queued},
                    AnswerCase{"deduped_number", reply(200, R"({"deduped":1})"), queued},
                    AnswerCase{"deduped_missing", reply(202, R"({"id":"d1"})"), queued},
                    AnswerCase{"body_not_json", reply(200, "queued", "text/plain"), queued},
                    AnswerCase{"no_body", reply(204, ""), queued}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(DeployCommand, ProjectIdIsOnePathSegment) {
  // Sent raw, the slash in a/b?c would add a path segment and the question mark would start a
  // query. Encoded, they become %2F and %3F and the id stays one segment.
  server.script("GET", "/projects", reply(200, R"([{"id":"a/b?c","slug":"shop"}])"));
  server.script("POST", "/projects/a%2Fb%3Fc/deploy", reply(200, "{}"));
  RunResult r = run({"shop", "--no-wait"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(server.received_targets(),
            (std::vector<std::string>{"GET /projects", "POST /projects/a%2Fb%3Fc/deploy"}));
}

TEST_F(DeployCommand, UnknownProjectSendsNoDeployment) {
  RunResult r = run({"other", "--no-wait"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: no project called 'other'. Run: velto projects\n");
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /projects"});
}

// The cases below wait on polls, in the build whose polls are short; the
// last one proves the released program's pause.

TEST_F(DeployCommand, WaitShowsEachStatusOnceThenTheAddress) {
  // With deduped true the run still waits: it follows the deployment already in progress.
  server.script("POST", "/projects/p1/deploy", reply(200, R"({"deduped":true})"));
  // One answer is used per poll. The second "building" repeats the state already shown and prints
  // nothing, so three polls give two state lines, and "deployed" ends the wait.
  server.script("GET", "/projects/p1/deployment",
                {reply(200, R"({"status":"building"})"), reply(200, R"({"status":"building"})"),
                 reply(200, R"({"status":"deployed","deployed_at":"2024-05-01T10:00:00Z"})")});
  RunResult r = run({"shop"}, ProgramBuild::short_polls);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(following) + "  building\n  deployed\nDone: https://shop.veltohub.app\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(server.received_targets(),
            (std::vector<std::string>{"GET /projects", "POST /projects/p1/deploy", "GET /projects/p1/deployment",
                                      "GET /projects/p1/deployment", "GET /projects/p1/deployment"}));
  // The GET requests include the project lookup as well as the three polls, and none may carry a
  // body or a content type.
  for (const Received& poll : server.received()) {
    if (poll.method == "GET") {
      EXPECT_EQ(poll.body, "");
      EXPECT_FALSE(poll.has_header("Content-Type"));
    }
  }
}

struct FailureCase {
  const char* name;
  const char* record;
  // Expected standard error; the state line itself goes to standard output and is the same in both
  // cases.
  const char* report;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DeployFailure : public DeployCommand, public testing::WithParamInterface<FailureCase> {};

TEST_P(DeployFailure, ReportedOnStandardErrorWithStatusOne) {
  server.script("POST", "/projects/p1/deploy", reply(200, "{}"));
  server.script("GET", "/projects/p1/deployment", reply(200, GetParam().record));
  RunResult r = run({"shop"}, ProgramBuild::short_polls);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Deployment queued.\n  failed\n");
  EXPECT_EQ(r.err, GetParam().report);
}

// An error that is a JSON string is quoted in the report. The number 42 is not converted to text;
// the report points to the logs instead.
INSTANTIATE_TEST_SUITE_P(
    Records, DeployFailure,
    testing::Values(FailureCase{"with_error", R"({"status":"failed","error":"build exited with 2"})",
                                "Deployment failed: build exited with 2\n"},
                    FailureCase{"error_not_text", R"({"status":"failed","error":42})",
                                "Deployment failed: see logs with: velto logs\n"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The typed `shop` matches the name "Shop" here, since the record has no slug. The missing slug
// shows as a dash in the address, while requests use the id, encoded as a%2Fb.
TEST_F(DeployCommand, RecordWithoutSlugGivesDashAddressAndPollsTheEncodedId) {
  server.script("GET", "/projects", reply(200, R"([{"id":"a/b","name":"Shop"}])"));
  server.script("POST", "/projects/a%2Fb/deploy", reply(200, "{}"));
  server.script("GET", "/projects/a%2Fb/deployment", reply(200, R"({"status":"deployed"})"));
  RunResult r = run({"shop"}, ProgramBuild::short_polls);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Deployment queued.\n  deployed\nDone: https://-.veltohub.app\n");
}

TEST_F(DeployCommand, StatusLineReachesAPipedReaderWhileWaiting) {
  server.script("POST", "/projects/p1/deploy", reply(200, "{}"));
  // The record stays at "building", so the program has no reason to finish and the line must
  // arrive while it is still waiting. Output held in a buffer until exit would never satisfy the
  // read below.
  server.script("GET", "/projects/p1/deployment", reply(200, R"({"status":"building"})"));
  PipedVelto velto({"deploy", "shop"}, environment(), ProgramBuild::short_polls);
  EXPECT_EQ(velto.read_until("  building\n"), "Deployment queued.\n  building\n");
  // A limit of zero seconds just asks whether the program has ended; no value means it is still
  // running.
  EXPECT_FALSE(velto.wait_for_end(std::chrono::seconds(0)).has_value());
}

struct ReaderGoneCase {
  const char* name;
  std::vector<Reply> records;  // the deployment record's answers, the last repeated
  bool new_state_after;        // a state line is due after the reader has gone
  const char* not_under_wine = nullptr;  // why the case cannot hold for velto.exe under wine
};

void PrintTo(const ReaderGoneCase& c, std::ostream* os) { *os << c.name; }

class DeployReaderGone : public DeployCommand, public testing::WithParamInterface<ReaderGoneCase> {};

TEST_P(DeployReaderGone, WaitingEndsQuietly) {
  if (program_is_windows() && GetParam().not_under_wine != nullptr) GTEST_SKIP() << GetParam().not_under_wine;
  server.script("POST", "/projects/p1/deploy", reply(200, "{}"));
  server.script("GET", "/projects/p1/deployment", GetParam().records);
  PipedVelto velto({"deploy", "shop"}, environment(), ProgramBuild::short_polls);
  // Reading through the first state line before closing makes sure the program has got as far as
  // its wait, past the deployment request and the queued line.
  EXPECT_EQ(velto.read_until("  building\n"), "Deployment queued.\n  building\n");
  velto.close_reader();
  std::optional<int> status = velto.wait_for_end(hang_limit);
  // Must be an assertion that stops the test, because the optional is dereferenced below.
  ASSERT_TRUE(status.has_value()) << "still waiting after the reader left";
  // With a new state line due, the run may end with the platform's status for a vanished reader or
  // with 1. With the state unchanged there is no line left to write, so a failed write cannot be
  // what ends it, and 1 is required.
  if (GetParam().new_state_after) {
    EXPECT_TRUE(*status == program_reader_gone_status() || *status == 1) << *status;
  } else {
    EXPECT_EQ(*status, 1);
  }
  EXPECT_EQ(velto.err(), "");
}

INSTANTIATE_TEST_SUITE_P(
    States, DeployReaderGone,
    testing::Values(ReaderGoneCase{"next_state_shown",
                                   {reply(200, R"({"status":"building"})"), reply(200, R"({"status":"starting"})")},
                                   true},
                    ReaderGoneCase{"state_unchanged",
                                   {reply(200, R"({"status":"building"})")},
                                   false, silent_reader_gone_unseen_under_wine}),
    [](const testing::TestParamInfo<ReaderGoneCase>& info) { return std::string(info.param.name); });

TEST_F(DeployCommand, ReleasedProgramPausesThreeSecondsBeforeEachLook) {
  server.script("POST", "/projects/p1/deploy", reply(200, "{}"));
  server.script("GET", "/projects/p1/deployment",
                {reply(200, R"({"status":"building"})"), reply(200, R"({"status":"deployed"})")});
  // No build is named here, so this run uses the released program and really takes its full
  // pauses.
  RunResult r = run({"shop"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Deployment queued.\n  building\n  deployed\nDone: https://shop.veltohub.app\n");
  std::vector<Received> requests = server.received();
  // Stops the test when a request is missing, since indexes 2 and 3 are read next.
  ASSERT_EQ(requests.size(), 4u);
  // From the answer to the deployment request to the first look, then
  // between the two looks.
  EXPECT_GE(requests[2].arrived - requests[1].arrived, least_released_pause);
  EXPECT_GE(requests[3].arrived - requests[2].arrived, least_released_pause);
}

}  // namespace
}  // namespace velto::test
