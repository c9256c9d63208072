#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_request.h"
#include "platform/http.h"
#include "support/http_answers.h"
#include "support/raw_server.h"
#include "support/run_in_child.h"
#include "support/script_server.h"

namespace velto {
namespace {

using test::ChildResult;
using test::RawServer;
using test::reply;
using test::ScriptServer;

TEST(ApiStreamed, HandsOverTheWholeBodyAndSendsTheToken) {
  ScriptServer server;
  std::string list = "[";
  for (int i = 0; i < 20000; ++i) list += R"({"id":"p)" + std::to_string(i) + R"("},)";
  list += "{}]";
  server.script("GET", "/projects", reply(200, list));
  std::string received;
  api_request_streamed({server.base_url(), "vlt_x"}, "GET", "/projects",
                       [&received](std::string_view piece) { received.append(piece); });
  EXPECT_TRUE(received == list);
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].header("Authorization"), "Bearer vlt_x");
}

TEST(ApiStreamed, BodyCutShortIsUnreachable) {
  VELTO_SKIP_FORK_UNDER_SANITIZER();
  RawServer server(RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n[]");
  ChildResult result = test::run_in_child([&] {
    api_request_streamed({server.base_url(), "vlt_x"}, "GET", "/x", [](std::string_view) {});
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "error: could not reach Veltohub. Check your internet connection.\n");
}

TEST(ApiStreamed, BodyBeyondTheHeldLimitArrivesWhole) {
  const std::size_t size = platform::max_held_body_bytes + 1;
  RawServer server(RawServer::Behaviour::answer_and_close, test::ok_answer_of_size(size));
  std::size_t received = 0;
  api_request_streamed({server.base_url(), "vlt_x"}, "GET", "/x",
                       [&received](std::string_view piece) { received += piece.size(); });
  EXPECT_EQ(received, size);
}

struct FailureCase {
  const char* name;
  int status;
  std::string body;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ApiStreamedFailure : public testing::TestWithParam<FailureCase> {};

// The same messages as api_request, and nothing of an error body reaches the sink.
TEST_P(ApiStreamedFailure, EndsTheRunLikeTheOtherRoutine) {
  VELTO_SKIP_FORK_UNDER_SANITIZER();
  ScriptServer server;
  server.script("GET", "/projects", reply(GetParam().status, GetParam().body));
  ChildResult result = test::run_in_child([&] {
    api_request_streamed({server.base_url(), "vlt_x"}, "GET", "/projects",
                         [](std::string_view piece) { std::printf("piece %.*s\n", int(piece.size()), piece.data()); });
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "error: " + GetParam().message + "\n");
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApiStreamedFailure,
    testing::Values(FailureCase{"refused_token", 401, R"({"error":"expired"})",
                                "your token was not accepted. Run: velto login"},
                    FailureCase{"error_with_message", 500, R"({"error":"database down"})",
                                "database down (HTTP 500)"},
                    FailureCase{"error_without_message", 404, "nope", "request failed (HTTP 404)"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto
