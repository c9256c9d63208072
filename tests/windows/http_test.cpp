// The WinHTTP side of the HTTP seam against the Linux peers that
// scripts/build-windows starts (tests/windows/peer): redirects followed by
// hand, the time limit, and certificates checked against given roots only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "http/http_request.h"

namespace velto::platform {
namespace {

// The whole exchange, redirects and all, through this system's backend.
using http::HttpFailure;
using http::HttpFailureKind;
using http::HttpOutcome;
using http::HttpRequest;
using http::HttpResponse;
using http::send_http_request;

// Reads one setting of the test peers, an address or a file path, from the environment. A fatal
// assertion cannot be used in a function that returns a value, so a missing variable marks the
// test as failed and the caller goes on with a loopback address.
std::string peer(const char* name) {
  std::string variable = std::string("VELTO_PEER_") + name;
  const char* value = std::getenv(variable.c_str());
  if (value == nullptr) {
    ADD_FAILURE() << variable << " is not set: run these tests through scripts/build-windows";
    return "http://127.0.0.1:9";
  }
  return value;
}

std::string test_roots() {
  std::ifstream file(peer("CA_FILE"), std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  // An unreadable file also ends up as empty content, so this one check reports both cases by
  // path, before they surface as a puzzling TLS failure.
  EXPECT_FALSE(content.str().empty()) << "no test root at " << peer("CA_FILE");
  return content.str();
}

// The common start of the requests here: it carries the token whose arrival the redirect tests
// look for, and it trusts the test root, so that the TLS peers can be reached.
HttpRequest request(std::string method, std::string url) {
  HttpRequest r;
  r.method = std::move(method);
  r.url = std::move(url);
  r.headers = {{"Authorization", "Bearer vlt_secret"}};
  r.trusted_roots_pem = test_roots();
  return r;
}

// Null if the exchange failed. The pointer points into the outcome, so it may be used only while
// that outcome lives; on a temporary it is good for a null check within the same expression.
const HttpResponse* response(const HttpOutcome& outcome) { return std::get_if<HttpResponse>(&outcome); }

std::string echoed(const HttpOutcome& outcome) {
  const HttpResponse* answer = response(outcome);
  // A fixed text instead of a null dereference, so that a failing comparison prints what happened.
  if (answer == nullptr) return "<no response>";
  return answer->body;
}

bool has_line(const std::string& text, const std::string& line) {
  // The added newlines make this a match of whole lines, the first line included. A last line
  // without a newline after it is not found.
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// --- redirects ---

struct Redirect {
  const char* name;
  std::string from;  // a path on the plain peer, or a whole URL
  std::string method;
  bool with_body;
  bool answered;
  // Left empty, it skips the checks on the echo, the token's included.
  std::string first_line;  // of the echo: the method and target that arrived
  bool authorization;      // whether the token arrived
};

void PrintTo(const Redirect& c, std::ostream* os) { *os << c.name; }

class ManualRedirects : public testing::TestWithParam<Redirect> {};

TEST_P(ManualRedirects, FollowTheRules) {
  const Redirect& c = GetParam();
  // The prefix also matches https, so rows that start with the TLS peer's address are taken as
  // whole URLs.
  std::string url = c.from.starts_with("http") ? c.from : peer("PLAIN") + c.from;
  HttpRequest r = request(c.method, url);
  if (c.with_body) {
    r.body = R"({"a":1})";
    r.headers.push_back({"Content-Type", "application/json"});
  }
  HttpOutcome outcome = send_http_request(r);
  ASSERT_EQ(response(outcome) != nullptr, c.answered);
  if (!c.answered) return;
  std::string text = echoed(outcome);
  if (c.first_line.empty()) return;
  EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line) << text;
  EXPECT_EQ(has_line(text, "Authorization: Bearer vlt_secret"), c.authorization) << text;
}

// Builds a path that asks the peer for a redirect: to("/echo/c", 303) gives
// /to?code=303&url=/echo/c. The target is inserted as it is, without percent-encoding.
std::string to(const std::string& target, int code = 302) {
  return "/to?code=" + std::to_string(code) + "&url=" + target;
}

// The first two rows fix the limit: four redirects in a row are followed, a fifth makes the
// exchange fail. The calls to peer run while the parameters are generated, before the first test,
// so the variables must be set when the program starts.
INSTANTIATE_TEST_SUITE_P(
    Chains, ManualRedirects,
    testing::Values(
        Redirect{"four_in_a_row", "/hops/4", "GET", false, true, "", false},
        Redirect{"five_in_a_row_fail", "/hops/5", "GET", false, false, "", false},
        Redirect{"same_server_keeps_token", to("/echo/a"), "GET", false, true, "GET /echo/a", true},
        Redirect{"other_port_drops_token", to(peer("OTHER_PLAIN") + "/echo/b"), "GET", false, true, "GET /echo/b",
                 false},
        Redirect{"post_303_becomes_get", to("/echo/c", 303), "POST", true, true, "GET /echo/c", true},
        Redirect{"put_307_keeps_method", to("/echo/d", 307), "PUT", true, true, "PUT /echo/d", true},
        Redirect{"to_other_scheme_fails", to("ftp://127.0.0.1/x"), "GET", false, false, "", false},
        Redirect{"https_to_http_fails", peer("TLS") + to(peer("PLAIN") + "/echo"), "GET", false, false, "", false},
        Redirect{"https_to_other_port_drops_token", peer("TLS") + to(peer("OTHER_TLS") + "/echo/e"), "GET", false,
                 true, "GET /echo/e", false}),
    [](const testing::TestParamInfo<Redirect>& info) { return info.param.name; });

TEST(ManualRedirects, BodyTravelsOnlyWithItsMethod) {
  HttpRequest r = request("POST", peer("PLAIN") + to("/echo/f", 303));
  r.body = R"({"a":1})";
  r.headers.push_back({"Content-Type", "application/json"});
  std::string text = echoed(send_http_request(r));
  EXPECT_FALSE(has_line(text, "Content-Type: application/json")) << text;
  // The echo puts the body after the blank line that ends the headers, so a text that ends with
  // that blank line shows that no body arrived. The 303 has turned the POST into a GET, and the
  // content type had to go with the body.
  EXPECT_TRUE(text.ends_with("\n\n")) << text;

  // The counterpart: a 307 keeps the method, so the body and its content type must reach the
  // second address as well.
  r = request("PUT", peer("PLAIN") + to("/echo/g", 307));
  r.body = R"({"a":1})";
  r.headers.push_back({"Content-Type", "application/json"});
  text = echoed(send_http_request(r));
  EXPECT_TRUE(has_line(text, "Content-Type: application/json")) << text;
  EXPECT_TRUE(text.ends_with("\n\n{\"a\":1}")) << text;
}

// --- what is sent ---

TEST(RequestHeaders, AreTheGivenOnesWithoutExpectOrProxy) {
  HttpRequest r = request("PUT", peer("PLAIN") + "/echo");
  r.body = std::string(200000, 'x');  // large enough for clients that ask first
  r.headers.push_back({"Content-Type", "application/json"});
  std::string text = echoed(send_http_request(r));
  // Only the start of the echo is printed on failure, as the body alone is 200000 characters long.
  EXPECT_EQ(text.find("Expect:"), std::string::npos) << text.substr(0, 400);
  EXPECT_EQ(text.find("Proxy"), std::string::npos) << text.substr(0, 400);
  EXPECT_TRUE(has_line(text, "Content-Length: 200000")) << text.substr(0, 400);
}

TEST(RequestBodies, GoToTheSinkOnlyOnSuccess) {
  std::string streamed;
  HttpRequest r = request("GET", peer("PLAIN") + "/echo/h");
  // The sink holds a reference to the local string, which must therefore outlive each send of this
  // request. With a sink set, the response's own body stays empty on success.
  r.body_sink = [&streamed](std::string_view piece) { streamed.append(piece); };
  HttpOutcome outcome = send_http_request(r);
  ASSERT_NE(response(outcome), nullptr);
  EXPECT_EQ(response(outcome)->body, "");
  EXPECT_TRUE(streamed.starts_with("GET /echo/h\n")) << streamed;

  // The same request and sink are used again, so the first text is cleared to let the last check
  // prove that nothing was added. The body of an error belongs in the response, where it can be
  // reported, and not in the caller's output.
  streamed.clear();
  r.url = peer("PLAIN") + "/status/404";
  outcome = send_http_request(r);
  ASSERT_NE(response(outcome), nullptr);
  EXPECT_EQ(response(outcome)->status, 404);
  EXPECT_EQ(response(outcome)->body, "failed");
  EXPECT_EQ(streamed, "");
}

// --- the time limit ---

TEST(TimeLimit, EndsTheWaitForASilentServer) {
  HttpRequest r = request("GET", peer("PLAIN") + "/silent");
  r.timeout_seconds = 2;
  // Nothing has arrived when the 2 seconds are over, so there is no status to report and the
  // outcome is a failure.
  EXPECT_TRUE(std::holds_alternative<HttpFailure>(send_http_request(r)));
}

TEST(TimeLimit, CutsOffABodyThatTricklesOn) {
  HttpRequest r = request("GET", peer("PLAIN") + "/trickle");
  r.timeout_seconds = 2;
  HttpOutcome outcome = send_http_request(r);
  ASSERT_NE(response(outcome), nullptr);
  EXPECT_EQ(response(outcome)->status, 200);
  // Here the status arrived before the time ran out, so the outcome is a response and not a
  // failure. Callers have to look at body_complete, because a status of 200 alone does not mean
  // that the whole body came.
  EXPECT_FALSE(response(outcome)->body_complete);
}

// --- certificates ---

struct Certificate {
  const char* name;
  const char* peer;
  bool test_roots;  // trust the test root instead of the built-in ones
  bool answered;
};

void PrintTo(const Certificate& c, std::ostream* os) { *os << c.name; }

class ServerCertificates : public testing::TestWithParam<Certificate> {};

TEST_P(ServerCertificates, AreCheckedAgainstTheGivenRootsOnly) {
  HttpRequest r = request("GET", peer(GetParam().peer) + "/echo");
  // Without given roots the request falls back to the built-in ones.
  if (!GetParam().test_roots) r.trusted_roots_pem.reset();
  EXPECT_EQ(response(send_http_request(r)) != nullptr, GetParam().answered);
}

// The first two rows use the same peer and differ only in the roots, so the refusal in the second
// comes from the roots and not from an unreachable server. The last two trust the test root and
// still expect no answer: a trusted root does not excuse a wrong name or a self-signed
// certificate.
INSTANTIATE_TEST_SUITE_P(
    Servers, ServerCertificates,
    testing::Values(Certificate{"signed_by_test_root", "TLS", true, true},
                    // The test root is in no built-in list.
                    Certificate{"built_in_roots_refuse_test_root", "TLS", false, false},
                    Certificate{"other_name", "WRONG_NAME", true, false},
                    Certificate{"self_signed", "SELF_SIGNED", true, false}),
    [](const testing::TestParamInfo<Certificate>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::platform
