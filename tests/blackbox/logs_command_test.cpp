/*
 * Runs the logs command of velto against a scripted HTTP server and checks exit status, both
 * output streams and the requests that arrived. Each test scripts its answers first, then starts
 * the program, since the first request may come at once. One-shot runs go through run(), which
 * returns once velto has ended. Follow runs do not end by themselves, so they go through
 * PipedVelto: the test reads up to an expected line, then closes the reader or looks at what the
 * server received.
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

// The target for project p1 when no --lines is given; the default window is 100.
constexpr const char* log_path = "/projects/p1/logs?lines=100";

// The command word goes to the fixture, so run() gets just what follows "logs". PipedVelto takes
// the whole command line and needs the word spelled out.
class LogsCommand : public CommandRun {
 protected:
  LogsCommand() : CommandRun("logs") {}
};

struct WindowCase {
  const char* name;
  // Placed after the project name on the command line.
  std::vector<std::string> options;
  // Serves twice: the answer is scripted under it, and it is the one log request expected.
  const char* target;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in place
// of its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class LogsWindowRequest : public LogsCommand, public testing::WithParamInterface<WindowCase> {};

TEST_P(LogsWindowRequest, AsksForTheClampedWindowOnce) {
  server.script("GET", GetParam().target, reply(200, R"({"lines":[{"ts":"1","local":"10:00:00","text":"up"}]})"));
  std::vector<std::string> arguments{"shop"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  RunResult r = run(arguments);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "10:00:00  up\n");
  // Comparing the whole list also fixes the order, and fails on a second log request.
  EXPECT_EQ(server.received_targets(), (std::vector<std::string>{"GET /projects", std::string("GET ") + GetParam().target}));
}

// The window is held within 20 to 1000: 5 becomes 20, 21 stays, 5000 becomes 1000. An explicit 0
// is raised to 20 and does not fall back to the default of 100.
INSTANTIATE_TEST_SUITE_P(
    Options, LogsWindowRequest,
    testing::Values(WindowCase{"default", {}, "/projects/p1/logs?lines=100"},
                    WindowCase{"zero", {"--lines", "0"}, "/projects/p1/logs?lines=20"},
                    WindowCase{"five", {"--lines", "5"}, "/projects/p1/logs?lines=20"},
                    WindowCase{"twenty_one", {"--lines", "21"}, "/projects/p1/logs?lines=21"},
                    WindowCase{"thousand", {"--lines", "1000"}, "/projects/p1/logs?lines=1000"},
                    WindowCase{"five_thousand", {"--lines", "5000"}, "/projects/p1/logs?lines=1000"}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

struct ResponseCase {
  const char* name;
  Reply response;
  const char* out;
};

void PrintTo(const ResponseCase& c, std::ostream* os) { *os << c.name; }

class LogsOnce : public LogsCommand, public testing::WithParamInterface<ResponseCase> {};

// Odd answers count as success too: whatever the body holds, the status is 0 and the error stream
// stays empty. The two requests are the project list and a single look at the log.
TEST_P(LogsOnce, ShowsOneResponseAndEnds) {
  server.script("GET", log_path, GetParam().response);
  RunResult r = run({"shop"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(server.received_targets().size(), 2u);
}

// Only a boolean false in "available" replaces the lines with the message; the string "no" does
// not, so "hidden" stays unprinted. A line member that is absent or not a string prints as a dash:
// {"local":5} has neither a usable time nor a text and gives "-  -".
INSTANTIATE_TEST_SUITE_P(
    Responses, LogsOnce,
    testing::Values(
        ResponseCase{"lines_oldest_first",
                     reply(200, R"({"available":true,"lines":[{"ts":"1","local":"10:00","text":"a"},{"ts":"2","local":"10:01","text":"b"}]})"),
                     "10:00  a\n10:01  b\n"},
        ResponseCase{"malformed_line_members_as_dash", reply(200, R"({"lines":[{"ts":"1","text":"no local"},{"local":5}]})"),
                     "-  no local\n-  -\n"},
        ResponseCase{"unavailable_with_message_skips_lines",
                     reply(200, R"({"available":false,"message":"Logging is off for this project.","lines":[{"ts":"1","local":"t","text":"x"}]})"),
                     "Logging is off for this project.\n"},
        ResponseCase{"unavailable_without_message", reply(200, R"({"available":false,"lines":[{"ts":"1","local":"t","text":"x"}]})"),
                     "No logs yet.\n"},
        ResponseCase{"available_not_boolean", reply(200, R"({"available":"no","message":"hidden","lines":[]})"), ""},
        ResponseCase{"lines_missing", reply(200, R"({"available":true})"), ""},
        ResponseCase{"lines_not_array", reply(200, R"({"lines":"10:00 up"})"), ""},
        ResponseCase{"body_not_json", reply(200, "<html>logs</html>", "text/html"), ""},
        // Lines already read before the document turned out broken are not shown.
        ResponseCase{"lines_then_garbage", reply(200, R"({"lines":[{"ts":"1","local":"t","text":"x"}]} {"more":1})"), ""}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

// The id holds a slash, which must travel as %2F; sent raw, it would split the id into two path
// segments.
TEST_F(LogsCommand, ProjectIdIsOnePathSegment) {
  server.script("GET", "/projects", reply(200, R"([{"id":"a/b","slug":"shop"}])"));
  server.script("GET", "/projects/a%2Fb/logs?lines=100", reply(200, R"({"lines":[]})"));
  RunResult r = run({"shop"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(server.received_targets(),
            (std::vector<std::string>{"GET /projects", "GET /projects/a%2Fb/logs?lines=100"}));
}

// The text comes from the "error" member of the body, with the HTTP status appended, and goes to
// the error stream alone.
TEST_F(LogsCommand, FailedRequestEndsWithItsMessage) {
  server.script("GET", log_path, reply(503, R"({"error":"logs are resting"})"));
  RunResult r = run({"shop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: logs are resting (HTTP 503)\n");
}

// The follow cases wait on polls, in the build whose polls are short; the
// last one proves the released program's pause.

TEST_F(LogsCommand, FollowPrintsOnlyNewLinesAsTheyCome) {
  // Neighbouring answers overlap by one line, and the repeated one must not be printed again. The
  // second answer is marked unavailable, yet its new line t3 is expected after the message,
  // whereas a one-shot run skips the lines of such an answer.
  server.script("GET", "/projects/p1/logs?lines=20",
                {reply(200, R"({"lines":[{"ts":"1","local":"t1","text":"a"},{"ts":"2","local":"t2","text":"b"}]})"),
                 reply(200, R"({"available":false,"message":"paused","lines":[{"ts":"2","local":"t2","text":"b"},{"ts":"3","local":"t3","text":"c"}]})"),
                 reply(200, R"({"lines":[{"ts":"3","local":"t3","text":"c"},{"ts":"4","local":"t4","text":"d"}]})")});
  PipedVelto velto({"logs", "shop", "--lines", "7", "--follow"}, environment(), ProgramBuild::short_polls);
  EXPECT_EQ(velto.read_until("t4  d\n"), "t1  a\nt2  b\npaused\nt3  c\nt4  d\n");
  // A wait of zero just asks whether velto has ended already; an empty result means it is still
  // running.
  EXPECT_FALSE(velto.wait_for_end(std::chrono::seconds(0)).has_value()) << "follow ended by itself";
  // The 7 is raised to 20 on later polls as well. The number of requests is left open, because
  // polling goes on while the test looks.
  for (const std::string& target : server.received_targets()) {
    if (target != "GET /projects") {
      EXPECT_EQ(target, "GET /projects/p1/logs?lines=20");
    }
  }
}

TEST_F(LogsCommand, FollowEndsQuietlyWhenTheReaderGoesAway) {
  // Each later answer brings one new line, so even if t2 was written before the reader closed, t3
  // or t4 can still meet the closed pipe.
  server.script("GET", log_path,
                {reply(200, R"({"lines":[{"ts":"1","local":"t1","text":"a"}]})"),
                 reply(200, R"({"lines":[{"ts":"1","local":"t1","text":"a"},{"ts":"2","local":"t2","text":"b"}]})"),
                 reply(200, R"({"lines":[{"ts":"2","local":"t2","text":"b"},{"ts":"3","local":"t3","text":"c"}]})"),
                 reply(200, R"({"lines":[{"ts":"3","local":"t3","text":"c"},{"ts":"4","local":"t4","text":"d"}]})")});
  PipedVelto velto({"logs", "shop", "-f"}, environment(), ProgramBuild::short_polls);
  EXPECT_EQ(velto.read_until("\n"), "t1  a\n");
  velto.close_reader();
  std::optional<int> status = velto.wait_for_end(hang_limit);
  ASSERT_TRUE(status.has_value()) << "still following after the reader left";
  // Which status comes depends on timing: velto may find the reader gone when it writes a new
  // line, or without writing, as in the quiet-log test below, which expects 1.
  EXPECT_TRUE(*status == program_reader_gone_status() || *status == 1) << *status;
  EXPECT_EQ(velto.err(), "");
}

// The single scripted answer holds nothing beyond the line already printed, so no write can fail
// here; velto has to notice the closed pipe between polls.
TEST_F(LogsCommand, FollowEndsWhenTheReaderGoesAwayWhileTheLogIsQuiet) {
  if (program_is_windows()) GTEST_SKIP() << silent_reader_gone_unseen_under_wine;
  server.script("GET", log_path, reply(200, R"({"lines":[{"ts":"1","local":"t1","text":"a"}]})"));
  PipedVelto velto({"logs", "shop", "-f"}, environment(), ProgramBuild::short_polls);
  EXPECT_EQ(velto.read_until("\n"), "t1  a\n");
  velto.close_reader();
  std::optional<int> status = velto.wait_for_end(hang_limit);
  ASSERT_TRUE(status.has_value()) << "still polling a quiet log after the reader left";
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(velto.err(), "");
}

TEST_F(LogsCommand, ReleasedProgramPausesThreeSecondsBetweenLooks) {
  server.script("GET", log_path,
                {reply(200, R"({"lines":[{"ts":"1","local":"t1","text":"a"}]})"),
                 reply(200, R"({"lines":[{"ts":"1","local":"t1","text":"a"},{"ts":"2","local":"t2","text":"b"}]})")});
  // No build is named here, unlike in the other follow tests, so the short polls are not in use.
  PipedVelto velto({"logs", "shop", "-f"}, environment());
  EXPECT_EQ(velto.read_until("t2  b\n"), "t1  a\nt2  b\n");
  std::vector<Received> requests = server.received();
  ASSERT_GE(requests.size(), 3u);  // a third look may have begun since
  // Request 0 is the project list, 1 and 2 are the first two looks. Only a lower bound is checked,
  // so a slow machine does not fail the test.
  EXPECT_GE(requests[2].arrived - requests[1].arrived, least_released_pause);
}

}  // namespace
}  // namespace velto::test
