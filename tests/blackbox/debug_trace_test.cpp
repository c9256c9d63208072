// VELTO_DEBUG=1: one trace line per request and the cause of a failure on
// standard error; standard output and the token untouched.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/raw_server.h"
#include "support/run_velto.h"
#include "support/sim_process.h"
#include "support/target.h"

namespace velto::test {
namespace {

const std::string secret_token = "vlt_trace_secret_5c1d9e";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

RunResult run_traced(const std::vector<std::string>& arguments, const std::string& api, bool traced) {
  RunOptions options;
  options.environment = {{"VELTO_API", api}, {"VELTO_TOKEN", secret_token}};
  if (traced) options.environment["VELTO_DEBUG"] = "1";
  return run_velto(arguments, options);
}

struct TracedCommand {
  std::vector<std::string> arguments;
  std::vector<std::string> requests;  // "GET /projects", ...
};

class DebugTraceOfACommand : public ::testing::TestWithParam<TracedCommand> {};

TEST_P(DebugTraceOfACommand, AddsOneLinePerRequestAndChangesNothingElse) {
  SimProcess sim({"--token", secret_token});
  const TracedCommand& c = GetParam();
  RunResult plain = run_traced(c.arguments, sim.base_url(), false);
  RunResult traced = run_traced(c.arguments, sim.base_url(), true);

  EXPECT_EQ(traced.status, plain.status);
  EXPECT_EQ(traced.out, plain.out);
  // The trace comes before whatever the run writes anyway.
  ASSERT_TRUE(traced.err.ends_with(plain.err)) << traced.err;
  std::vector<std::string> lines = lines_of(traced.err.substr(0, traced.err.size() - plain.err.size()));
  ASSERT_EQ(lines.size(), c.requests.size()) << traced.err;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string method = c.requests[i].substr(0, c.requests[i].find(' '));
    std::string path = c.requests[i].substr(method.size() + 1);
    std::string start = "debug: " + method + " " + sim.base_url() + path + " -> ";
    EXPECT_TRUE(lines[i].starts_with(start)) << lines[i];
    EXPECT_TRUE(lines[i].ends_with(" ms")) << lines[i];
    EXPECT_NE(lines[i].find(" bytes, "), std::string::npos) << lines[i];
  }
  EXPECT_EQ((traced.out + traced.err).find(secret_token), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DebugTraceOfACommand,
    ::testing::Values(TracedCommand{{"whoami"}, {"GET /cli/whoami"}},
                      TracedCommand{{"projects"}, {"GET /projects"}},
                      TracedCommand{{"status", "shop"}, {"GET /projects", "GET /projects/prj_k3m9x2a1/deployment"}},
                      TracedCommand{{"env", "list", "shop"}, {"GET /projects", "GET /projects/prj_k3m9x2a1/env"}},
                      TracedCommand{{"status", "no-such-project"}, {"GET /projects"}}));

TEST(DebugTrace, ErrorStatusShowsItsStatusBeforeTheUsualMessage) {
  SimProcess sim;
  RunResult traced = run_traced({"whoami"}, sim.base_url(), true);
  EXPECT_EQ(traced.status, 1);
  std::vector<std::string> lines = lines_of(traced.err);
  ASSERT_EQ(lines.size(), 2u) << traced.err;
  EXPECT_TRUE(lines[0].starts_with("debug: GET " + sim.base_url() + "/cli/whoami -> 401, ")) << lines[0];
  EXPECT_EQ(lines[1], "error: your token was not accepted. Run: velto login");
  EXPECT_EQ(traced.err.find(secret_token), std::string::npos);
}

struct NoAnswerCase {
  const char* name;
  std::string api;  // "{closed}" stands for a port that refuses connections
  std::string cause;          // in the words of the Linux HTTP library
  std::string windows_cause;  // in velto.exe's words, or WinHTTP's error number
};

class DebugTraceOfNoAnswer : public ::testing::TestWithParam<NoAnswerCase> {};

TEST_P(DebugTraceOfNoAnswer, NamesTheCauseAfterTheUsualMessage) {
  ClosedPort closed;
  std::string api = GetParam().api == "{closed}" ? closed.base_url() : GetParam().api;
  RunResult plain = run_traced({"projects"}, api, false);
  RunResult traced = run_traced({"projects"}, api, true);

  const std::string message = "error: could not reach Veltohub. Check your internet connection.";
  EXPECT_EQ(plain.err, message + "\n");
  EXPECT_EQ(traced.status, plain.status);
  EXPECT_EQ(traced.out, plain.out);
  std::vector<std::string> lines = lines_of(traced.err);
  ASSERT_EQ(lines.size(), 3u) << traced.err;
  EXPECT_TRUE(lines[0].starts_with("debug: GET " + api + "/projects -> no response, ")) << lines[0];
  EXPECT_EQ(lines[1], message);
  EXPECT_TRUE(lines[2].starts_with("debug: cause: ")) << lines[2];
  const std::string& cause = target_is_windows() ? GetParam().windows_cause : GetParam().cause;
  EXPECT_NE(lines[2].find(cause), std::string::npos) << lines[2];
  EXPECT_EQ(traced.err.find(secret_token), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, DebugTraceOfNoAnswer,
    ::testing::Values(
        NoAnswerCase{"closed_port", "{closed}", "Couldn't connect to server", "WinHTTP error 12029"},
        // refused before either HTTP library is asked, in the same words
        NoAnswerCase{"not_a_url", "notaurl", "URL using bad/illegal format", "URL using bad/illegal format"},
        NoAnswerCase{"other_scheme", "ftp://x", "Unsupported protocol", "Unsupported protocol"},
        NoAnswerCase{"host_read_two_ways", "https://x%2ey", "cannot be read unambiguously",
                     "cannot be read unambiguously"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DebugTrace, BodyCutOffNamesItsCause) {
  RawServer server(RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n[{\"id\"");
  RunResult traced = run_traced({"projects"}, server.base_url(), true);
  EXPECT_EQ(traced.status, 1);
  std::vector<std::string> lines = lines_of(traced.err);
  ASSERT_EQ(lines.size(), 3u) << traced.err;
  EXPECT_TRUE(lines[0].starts_with("debug: GET " + server.base_url() + "/projects -> 200, 6 bytes (cut off), "))
      << lines[0];
  EXPECT_EQ(lines[1], "error: could not reach Veltohub. Check your internet connection.");
  EXPECT_TRUE(lines[2].starts_with("debug: cause: ")) << lines[2];
}

TEST(DebugTrace, ZeroAndEmptyLeaveItOff) {
  ClosedPort closed;
  for (const char* value : {"", "0"}) {
    RunOptions options;
    options.environment = {{"VELTO_API", closed.base_url()}, {"VELTO_TOKEN", secret_token}, {"VELTO_DEBUG", value}};
    EXPECT_EQ(run_velto({"projects"}, options).err,
              "error: could not reach Veltohub. Check your internet connection.\n")
        << "VELTO_DEBUG='" << value << "'";
  }
}

}  // namespace
}  // namespace velto::test
