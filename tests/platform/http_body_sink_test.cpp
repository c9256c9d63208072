// POSIX only: runs the test servers.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "http/http_request.h"
#include "support/http_answers.h"
#include "support/raw_server.h"
#include "support/script_server.h"

namespace velto::platform {
namespace {

// The whole exchange, redirects and all, through this system's backend.
using http::HttpFailure;
using http::HttpFailureKind;
using http::HttpOutcome;
using http::HttpRequest;
using http::HttpResponse;
using http::send_http_request;

using test::RawServer;
using test::Reply;
using test::reply;
using test::ScriptServer;

// A GET whose body goes to `received` piece by piece.
HttpRequest streamed_get(const std::string& url, std::string& received, int& pieces) {
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  // The sink captures references, not copies, so the string and the counter must outlive the
  // request and each send made with it.
  request.body_sink = [&received, &pieces](std::string_view piece) {
    received.append(piece);
    ++pieces;
  };
  return request;
}

TEST(HttpBodySink, TakesALargeBodyInPiecesInsteadOfTheResponse) {
  ScriptServer server;
  std::string big;
  // Appends "0,1,2,..." until the text reaches 2 << 20, that is 2,097,152 bytes. The numbers keep
  // changing, so a piece that is lost, doubled or out of order shows in the comparison below,
  // which a run of one repeated character could hide.
  for (int i = 0; big.size() < (2 << 20); ++i) big += std::to_string(i) + ",";
  server.script("GET", "/big", reply(200, big));
  std::string received;
  int pieces = 0;
  HttpOutcome outcome = send_http_request(streamed_get(server.base_url() + "/big", received, pieces));
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
  const auto& response = std::get<HttpResponse>(outcome);
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body_complete);
  EXPECT_EQ(response.body, "");
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, megabytes of them, on a
  // mismatch.
  EXPECT_TRUE(received == big);
  // A backend that gathered the whole body and handed it over once would still pass the comparison
  // above; only a count above one shows streaming.
  EXPECT_GT(pieces, 1);
}

// With no error_body_sink set, an error body is held in the response even though body_sink is set,
// so a caller can read the message there and the sink's data stays free of error text.
TEST(HttpBodySink, ErrorBodyStaysInTheResponseForItsMessage) {
  ScriptServer server;
  server.script("GET", "/x", reply(404, R"({"error":"gone"})"));
  std::string received;
  int pieces = 0;
  HttpOutcome outcome = send_http_request(streamed_get(server.base_url() + "/x", received, pieces));
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
  EXPECT_EQ(std::get<HttpResponse>(outcome).body, R"({"error":"gone"})");
  EXPECT_EQ(pieces, 0);
}

TEST(HttpBodySink, ErrorBodyGoesToTheErrorSinkAsItArrives) {
  ScriptServer server;
  server.script("GET", "/x", reply(500, R"({"error":"down"})"));
  std::string received, error_received;
  int pieces = 0;
  HttpRequest request = streamed_get(server.base_url() + "/x", received, pieces);
  request.error_body_sink = [&error_received](std::string_view piece) { error_received.append(piece); };
  HttpOutcome outcome = send_http_request(request);
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
  const auto& response = std::get<HttpResponse>(outcome);
  EXPECT_EQ(response.status, 500);
  EXPECT_TRUE(response.body_complete);
  EXPECT_EQ(response.body, "");
  EXPECT_EQ(error_received, R"({"error":"down"})");
  // The two sinks exclude each other: a 500 answer feeds only the error sink and does not call
  // body_sink even once.
  EXPECT_EQ(pieces, 0);
}

// An error body is never worth more than a held one.
TEST(HttpBodySink, ErrorBodyLargerThanTheHeldLimitIsTooLarge) {
  std::string answer = test::ok_answer_of_size(max_held_body_bytes + 1);
  // Swaps six characters for six others, so the rest of the answer keeps its place and its length.
  // If "200 OK" were not in the answer, find would give npos and replace would throw.
  answer.replace(answer.find("200 OK"), 6, "500 No");
  RawServer server(RawServer::Behaviour::answer_and_close, answer);
  std::size_t received = 0;
  HttpRequest request;
  request.method = "GET";
  request.url = server.base_url() + "/x";
  request.error_body_sink = [&received](std::string_view piece) { received += piece.size(); };
  HttpOutcome outcome = send_http_request(request);
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
  EXPECT_FALSE(std::get<HttpResponse>(outcome).body_complete);
  EXPECT_TRUE(std::get<HttpResponse>(outcome).body_too_large);
  // Bytes may reach the sink before the limit is noticed, so the amount is bounded and not exact.
  // A caller has to look at body_too_large to know that what it got is not the whole body.
  EXPECT_LE(received, max_held_body_bytes);
}

TEST(HttpBodySink, GetsOnlyTheBodyAtTheEndOfARedirect) {
  ScriptServer server;
  Reply moved = reply(302, R"({"note":"moved"})");
  moved.headers = {{"Location", "/new"}};
  server.script("GET", "/old", moved);
  server.script("GET", "/new", reply(200, "[1,2]"));
  std::string received;
  int pieces = 0;
  // The outcome is dropped on purpose: only the sink's content matters. Had the body of the 302
  // leaked into it, received would be {"note":"moved"}[1,2].
  send_http_request(streamed_get(server.base_url() + "/old", received, pieces));
  EXPECT_EQ(received, "[1,2]");
}

TEST(HttpBodySink, BodyCutShortIsMarkedSo) {
  RawServer server(RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n[1,2]");
  std::string received;
  int pieces = 0;
  HttpOutcome outcome = send_http_request(streamed_get(server.base_url() + "/x", received, pieces));
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
  // The answer promises 40 bytes and closes after the 5 of [1,2]. Those have already gone to the
  // sink and cannot be taken back, so body_complete is the caller's only sign of the loss.
  EXPECT_FALSE(std::get<HttpResponse>(outcome).body_complete);
  EXPECT_EQ(received, "[1,2]");
}

// Only a body held whole is limited: a streamed one may be any size.
TEST(HttpBodySink, TakesABodyLargerThanTheHeldLimit) {
  // One byte over the limit is the smallest size at which a held body is refused, so passing here
  // shows that the limit is not applied to body_sink.
  const std::size_t size = max_held_body_bytes + 1;
  RawServer server(RawServer::Behaviour::answer_and_close, test::ok_answer_of_size(size));
  std::size_t received = 0;
  HttpRequest request;
  request.method = "GET";
  request.url = server.base_url() + "/x";
  request.body_sink = [&received](std::string_view piece) { received += piece.size(); };
  HttpOutcome outcome = send_http_request(request);
  ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
  EXPECT_TRUE(std::get<HttpResponse>(outcome).body_complete);
  EXPECT_FALSE(std::get<HttpResponse>(outcome).body_too_large);
  EXPECT_EQ(received, size);
}

}  // namespace
}  // namespace velto::platform
