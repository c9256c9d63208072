// POSIX only: runs the test servers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_request.h"
#include "platform/http.h"
#include "support/failure.h"
#include "support/http_answers.h"
#include "support/raw_server.h"
#include "support/script_server.h"

namespace velto::api {
namespace {

using test::RawServer;
using test::reply;
using test::ScriptServer;

// This text, like the others passed to expect_failure, leaves out the "error: " prefix and the
// final newline, which are added there. One text covers every way of getting no complete answer,
// from a closed port to too many redirects.
const std::string unreachable = "could not reach Veltohub. Check your internet connection.";
// Expected for a 401 whatever its body says, so even a readable "error" in that body is not shown.
const std::string token_refused = "your token was not accepted. Run: velto login";

// What the run writes when one request ends it.
std::string request_failure(const config::ConnectionSettings& settings, const std::string& path = "/x") {
  // The answer itself is dropped, since only the failure text matters here. The default path "/x"
  // is the one the scripted servers answer, and the redirect test passes its first hop instead.
  return test::failure_text([&] { api_request(settings, "GET", path); });
}

// Compares the whole text, so an extra line or a missing newline fails as well. For "not found
// (HTTP 404)" the run must write exactly "error: not found (HTTP 404)\n".
void expect_failure(const std::string& written, const std::string& message) {
  EXPECT_EQ(written, "error: " + message + "\n");
}

struct StatusCase {
  const char* name;
  int status;
  std::string body;
  std::string content_type;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatusCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ApiErrorStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ApiErrorStatus, EndsTheRunWithItsMessage) {
  const StatusCase& c = GetParam();
  ScriptServer server;
  server.script("GET", "/x", reply(c.status, c.body, c.content_type));
  expect_failure(request_failure({server.base_url(), "vlt_x"}), c.message);
}

// Apart from 401, the message is a string "error" of a top-level object followed by the status,
// and anything else gives "request failed (HTTP n)". An empty string still counts as a string, so
// its message starts with the space before "(HTTP 400)". A byte order mark or trailing text spoils
// the whole document, even though an "error" can be seen in it. The expected "\xC3\xBC" "berf" is
// split in two because b and e are hex digits and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApiErrorStatus,
    ::testing::Values(
        StatusCase{"unauthorized_with_message", 401, R"({"error":"token expired"})", "application/json",
                   token_refused},
        StatusCase{"unauthorized_plain", 401, "nope", "text/plain", token_refused},
        StatusCase{"unauthorized_empty", 401, "", "application/json", token_refused},
        StatusCase{"not_found_with_message", 404, R"({"error":"not found"})", "application/json",
                   "not found (HTTP 404)"},
        StatusCase{"forbidden_with_message", 403, R"({"error":"not your project","code":7})", "application/json",
                   "not your project (HTTP 403)"},
        StatusCase{"forbidden_empty", 403, "", "application/json", "request failed (HTTP 403)"},
        StatusCase{"server_error_text", 500, "Internal Server Error", "text/plain", "request failed (HTTP 500)"},
        StatusCase{"error_is_a_number", 422, R"({"error":42})", "application/json", "request failed (HTTP 422)"},
        StatusCase{"error_is_an_object", 422, R"({"error":{"message":"bad"}})", "application/json",
                   "request failed (HTTP 422)"},
        StatusCase{"error_is_null", 422, R"({"error":null})", "application/json", "request failed (HTTP 422)"},
        StatusCase{"error_is_empty", 400, R"({"error":""})", "application/json", " (HTTP 400)"},
        StatusCase{"error_inside_an_array", 409, R"([{"error":"x"}])", "application/json",
                   "request failed (HTTP 409)"},
        StatusCase{"error_with_trailing_garbage", 404, R"({"error":"x"} junk)", "application/json",
                   "request failed (HTTP 404)"},
        StatusCase{"error_after_byte_order_mark", 404, "\xEF\xBB\xBF{\"error\":\"x\"}", "application/json",
                   "request failed (HTTP 404)"},
        StatusCase{"error_not_ascii", 400, R"({"error":"\u00fcberf\u00e4llig"})", "application/json",
                   "\xC3\xBC" "berf\xC3\xA4llig (HTTP 400)"},
        StatusCase{"unusual_code", 599, R"({"error":"odd"})", "application/json", "odd (HTTP 599)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApiErrorStatusCutOff, BodyCutShortGivesNoMessage) {
  // The body is 21 bytes of a promised 60. What came is a complete document with an "error", yet
  // it must not be quoted. The status line did arrive, so the failure names 404 instead of calling
  // the server unreachable.
  RawServer server(RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 404 Not Found\r\nContent-Length: 60\r\n\r\n{\"error\":\"not found\"}");
  expect_failure(request_failure({server.base_url(), "vlt_x"}), "request failed (HTTP 404)");
}

// The answer is spelled out with its status line and headers, because these cases need framing
// that is broken on purpose.
struct RawCase {
  const char* name;
  RawServer::Behaviour behaviour;
  std::string answer;
};

void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

class ApiNoAnswer : public ::testing::TestWithParam<RawCase> {};

TEST_P(ApiNoAnswer, IsUnreachable) {
  RawServer server(GetParam().behaviour, GetParam().answer);
  expect_failure(request_failure({server.base_url(), "vlt_x"}), unreachable);
}

// The cases break off ever later: before any byte, in the status line, in the headers, then in the
// body. {"a":1} is 7 bytes, so it falls short of a length of 40 but fills a chunk of size 7. The
// unfinished chunks lack the closing chunk of size zero, and in the garbled ones "zz" is no
// hexadecimal size.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApiNoAnswer,
    ::testing::Values(RawCase{"connection_dropped", RawServer::Behaviour::close_at_once, ""},
                      RawCase{"not_http", RawServer::Behaviour::answer_and_close, "220 mail.example ESMTP\r\n"},
                      RawCase{"headers_cut_off", RawServer::Behaviour::answer_and_close,
                              "HTTP/1.1 200 OK\r\nContent-Type: appl"},
                      // A success whose body broke off never fully arrived,
                      // even when what came is a document.
                      RawCase{"body_short_of_its_length", RawServer::Behaviour::answer_and_close,
                              "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"a\":1}"},
                      RawCase{"chunks_unfinished", RawServer::Behaviour::answer_and_close,
                              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n{\"a\":1}\r\n"},
                      RawCase{"chunks_garbled", RawServer::Behaviour::answer_and_close,
                              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n{\"a\":1}\r\nzz\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApiTooLarge, AnswerBeyondTheHeldLimitIsNamedSo) {
  // One byte over is the smallest size that must be refused. The size follows the constant but the
  // expected message spells out 64 MiB, so a change of the limit needs both.
  const std::size_t size = platform::max_held_body_bytes + 1;
  RawServer server(RawServer::Behaviour::answer_and_close, test::ok_answer_of_size(size));
  expect_failure(request_failure({server.base_url(), "vlt_x"}),
                 "the answer from Veltohub is larger than 64 MiB");
}

// The parameter is a pattern whose {port} is filled in inside the test, as the server's port is
// not known when the suite is instantiated.
class ApiBadBase : public ::testing::TestWithParam<std::string> {};

TEST_P(ApiBadBase, IsUnreachableAndNothingIsSent) {
  ScriptServer server;  // what a guessed scheme would reach
  server.script("GET", "/x", reply(200, "{}"));
  expect_failure(request_failure({test::with_port(GetParam(), server.port()), "vlt_x"}), unreachable);
  // The error text alone would not show that the base was refused before a connection was used, so
  // the server's record must be empty too.
  EXPECT_TRUE(server.received().empty());
}

// These lack a scheme, name one other than HTTP, are empty, have no host, or miss the colon after
// "http".
INSTANTIATE_TEST_SUITE_P(Cases, ApiBadBase,
                         ::testing::Values("127.0.0.1:{port}", "localhost:{port}", "//127.0.0.1:{port}",
                                           "ftp://127.0.0.1:{port}", "", "http://", "http//127.0.0.1:{port}"));

TEST(ApiUnreachable, ClosedPort) {
  test::ClosedPort closed;
  expect_failure(request_failure({closed.base_url(), "vlt_x"}), unreachable);
}

TEST(ApiUnreachable, FifthRedirectInARow) {
  ScriptServer server;
  std::string first = test::script_redirects(server, 5, 302, "/hop5");
  // The end of the chain would answer with success, so the failure can only come from the number
  // of redirects and not from a missing page.
  server.script("GET", "/hop5", reply(200, "{}"));
  expect_failure(request_failure({server.base_url(), "vlt_x"}, first), unreachable);
}

class ApiUnsendableToken : public ::testing::TestWithParam<std::string> {};

TEST_P(ApiUnsendableToken, IsRefusedBeforeAnythingIsSent) {
  ScriptServer server;
  // A success is scripted so that a token let through would end the run without the expected
  // error.
  server.script("GET", "/x", reply(200, "{}"));
  expect_failure(request_failure({server.base_url(), GetParam()}),
                 "your token contains characters that cannot be sent. Run: velto login");
  EXPECT_TRUE(server.received().empty());
}

// Each token holds a control character at its start, middle or end: a line break would end the
// header line it is sent in. The length 10 is needed for the token with a zero byte, because
// without it the string would stop there and become the acceptable "vlt_x".
INSTANTIATE_TEST_SUITE_P(Cases, ApiUnsendableToken,
                         ::testing::Values(std::string("vlt_x\r\nX-Injected: 1"), std::string("vlt_x\n"),
                                           std::string("vlt_\rx"), std::string("vlt_x\0tail", 10),
                                           std::string("vlt_\tx"), std::string("\x1fvlt_x"),
                                           std::string("vlt_x\x7f"), std::string("vlt_\x01x")));

}  // namespace
}  // namespace velto::api
