// POSIX only: tests the libcurl side of the HTTP seam against the test servers.
#include "http/http_request.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/curl_library.h"
#include "support/http_answers.h"
#include "support/raw_server.h"
#include "support/run_velto.h"
#include "support/scoped_environment.h"
#include "support/script_server.h"
#include "support/test_pki.h"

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
using test::Received;
using test::redirect_to;
using test::reply;
using test::ScopedEnvironment;
using test::ScriptServer;

HttpRequest get(const std::string& url) {
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  // Every request built here carries a credential, which lets the redirect and TLS tests check
  // where it travels and where it must not.
  request.headers = {{"Authorization", "Bearer vlt_secret"}};
  return request;
}

// True only for a failure of the kind no_response. A response of whatever status gives a null
// pointer and so false, and a failure of another kind is false too.
bool is_no_response(const HttpOutcome& outcome) {
  const auto* failure = std::get_if<HttpFailure>(&outcome);
  return failure != nullptr && failure->kind == HttpFailureKind::no_response;
}

// Closes the connection that a server keeping connections open holds for
// this process's next request; the server would otherwise wait for it when
// it stops.
void close_open_connection(HttpRequest request) {
  // The request is a copy, so the added header does not reach the caller's own. It must go to the
  // same server with the same trusted roots as the earlier one, or it would open a new connection
  // and leave the idle one as it was.
  request.headers.push_back({"Connection", "close"});
  send_http_request(request);
}

// The response, or a failed expectation and an empty response.
HttpResponse response_of(const HttpOutcome& outcome) {
  if (const auto* response = std::get_if<HttpResponse>(&outcome)) return *response;
  const auto& failure = std::get<HttpFailure>(outcome);
  // ADD_FAILURE does not stop the test, so the caller's checks go on against the empty response
  // and may fail as well. The first message is the one that names the cause.
  ADD_FAILURE() << "no response: kind " << static_cast<int>(failure.kind) << " " << failure.detail;
  return {};
}

TEST(HttpExchange, DeliversStatusAndBodyOfAGet) {
  ScriptServer server;
  // The query is part of the scripted target, so a request that lost ?x=1 would not match. The
  // status 201 shows that the server's own code comes through, and not a plain 200 for success.
  server.script("GET", "/v1/items?x=1", reply(201, R"({"a":1})"));
  HttpResponse response = response_of(send_http_request(get(server.base_url() + "/v1/items?x=1")));
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, R"({"a":1})");
  EXPECT_TRUE(response.body_complete);
}

TEST(HttpExchange, GetCarriesTheGivenHeadersAndNoBodyHeaders) {
  ScriptServer server;
  server.script("GET", "/x", reply(200, "{}"));
  response_of(send_http_request(get(server.base_url() + "/x")));
  // Must be an ASSERT: it leaves the test before the index below would read from an empty list.
  ASSERT_EQ(server.received().size(), 1u);
  Received received = server.received()[0];
  EXPECT_EQ(received.header("Authorization"), "Bearer vlt_secret");
  EXPECT_FALSE(received.has_header("Content-Type"));
  EXPECT_FALSE(received.has_header("Content-Length"));
  EXPECT_FALSE(received.has_header("Expect"));
  EXPECT_FALSE(received.has_header("Cookie"));
  EXPECT_TRUE(received.body.empty());
}

// A server that answers with an error has still answered. HttpFailure is for exchanges that yield
// no usable answer, so callers have to check the status themselves.
TEST(HttpExchange, ErrorStatusIsAResponseWithItsBody) {
  ScriptServer server;
  server.script("GET", "/x", reply(503, "down", "text/plain"));
  HttpResponse response = response_of(send_http_request(get(server.base_url() + "/x")));
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.body, "down");
}

TEST(HttpExchange, LargeBodyArrivesWhole) {
  ScriptServer server;
  std::string big(3 << 20, 'x');
  server.script("GET", "/big", reply(200, big, "text/plain"));
  HttpResponse response = response_of(send_http_request(get(server.base_url() + "/big")));
  // The size is checked on its own because the comparison below prints nothing useful when it
  // fails, while the two sizes show how much of the 3,145,728 bytes is missing.
  EXPECT_EQ(response.body.size(), big.size());
  EXPECT_TRUE(response.body == big);
}

struct BodyCase {
  // Also becomes the last part of the test's name, so it has to be unique within the list and made
  // of letters, digits and underscores only.
  const char* name;
  std::string method;
  std::string body;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside BodyCase. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class HttpBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(HttpBody, IsSentUnchangedWithTheMethodAndWithoutWaitingForContinue) {
  const BodyCase& c = GetParam();
  ScriptServer server;
  server.script(c.method, "/p", reply(200, "{}"));
  HttpRequest request = get(server.base_url() + "/p");
  request.method = c.method;
  request.headers.push_back({"Content-Type", "application/json"});
  request.body = c.body;
  response_of(send_http_request(request));
  ASSERT_EQ(server.received().size(), 1u);
  Received received = server.received()[0];
  EXPECT_EQ(received.method, c.method);
  // Prints only the size that arrived, since the large case would otherwise fill the log with two
  // megabytes.
  EXPECT_TRUE(received.body == c.body) << received.body.size() << " bytes arrived";
  EXPECT_EQ(received.header("Content-Type"), "application/json");
  // libcurl can announce a large upload with "Expect: 100-continue" and then pause for the
  // server's go-ahead. If the header is absent, the body follows at once, even to a server that
  // knows nothing of that exchange.
  EXPECT_FALSE(received.has_header("Expect"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpBody,
                         ::testing::Values(BodyCase{"post", "POST", R"({"trigger":"cli"})"},
                                           BodyCase{"put", "PUT", R"({"vars":[]})"},
                                           BodyCase{"empty_post", "POST", ""},
                                           // big enough that libcurl would ask for "100 Continue"
                                           BodyCase{"large_put", "PUT", std::string(2 << 20, 'v')}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RedirectCase {
  int redirects;
  // False when the chain is longer than the client follows and the exchange must end as a failure.
  bool answered;
};

void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.redirects << " redirects"; }

class HttpRedirects : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(HttpRedirects, AtMostFourInARowAreFollowed) {
  const RedirectCase& c = GetParam();
  ScriptServer server;
  // Sets up the chain of 302 answers that ends at /end and gives back the path to ask for first.
  std::string first = test::script_redirects(server, c.redirects, 302, "/end");
  server.script("GET", "/end", reply(200, "done"));
  HttpOutcome outcome = send_http_request(get(server.base_url() + first));
  if (c.answered) {
    EXPECT_EQ(response_of(outcome).body, "done");
  } else {
    EXPECT_TRUE(is_no_response(outcome));
    // The first request plus four followed redirects make five requests. The fifth answer is yet
    // another redirect, so the exchange stops there and /end is not asked for. A chain of four
    // also takes five requests, but its fifth answer is the final one.
    EXPECT_EQ(server.received().size(), 5u) << "the fifth redirect is not followed";
  }
}

// Four and five sit on either side of the limit; zero and one check that a plain answer and a
// single hop work the same way.
INSTANTIATE_TEST_SUITE_P(Cases, HttpRedirects,
                         ::testing::Values(RedirectCase{0, true}, RedirectCase{1, true}, RedirectCase{4, true},
                                           RedirectCase{5, false}),
                         [](const auto& info) { return std::to_string(info.param.redirects) + "_redirects"; });

TEST(HttpRedirect, KeepsAuthorizationOnTheSameHost) {
  ScriptServer server;
  // The target is a full URL, so the client has to compare it with the first one and find the same
  // server; it cannot keep the header just because the target is relative.
  server.script("GET", "/old", redirect_to(302, server.base_url() + "/new"));
  server.script("GET", "/new", reply(200, "{}"));
  response_of(send_http_request(get(server.base_url() + "/old")));
  ASSERT_EQ(server.received().size(), 2u);
  EXPECT_EQ(server.received()[1].header("Authorization"), "Bearer vlt_secret");
}

TEST(HttpRedirect, DropsAuthorizationForAnotherPort) {
  ScriptServer origin;
  ScriptServer elsewhere;
  origin.script("GET", "/old", redirect_to(302, elsewhere.base_url() + "/new"));
  elsewhere.script("GET", "/new", reply(200, "{}"));
  // The redirect itself is still followed and answered. Only the credential is left behind, as the
  // port counts as part of what makes a server the same.
  EXPECT_EQ(response_of(send_http_request(get(origin.base_url() + "/old"))).status, 200);
  ASSERT_EQ(elsewhere.received().size(), 1u);
  EXPECT_FALSE(elsewhere.received()[0].has_header("Authorization"));
}

TEST(HttpRedirect, DropsAuthorizationForAnotherHostName) {
  ScriptServer server;  // the same server under another name
  // The host is judged by its name and not by the machine it leads to: localhost reaches this very
  // server on the same port, yet the credential must not go along.
  server.script("GET", "/old", redirect_to(302, "http://localhost:" + std::to_string(server.port()) + "/new"));
  server.script("GET", "/new", reply(200, "{}"));
  EXPECT_EQ(response_of(send_http_request(get(server.base_url() + "/old"))).status, 200);
  ASSERT_EQ(server.received().size(), 2u);
  EXPECT_TRUE(server.received()[0].has_header("Authorization"));
  EXPECT_FALSE(server.received()[1].has_header("Authorization"));
}

TEST(HttpRedirect, ToAnotherSchemeIsRefused) {
  ScriptServer server;
  test::TempDir dir;
  // The file really exists, so a client that did follow the redirect would come back with its
  // content and the test would fail. With a missing file the refusal would prove nothing.
  test::write_file(dir.path() / "secret", "local file");
  server.script("GET", "/old", redirect_to(302, "file://" + (dir.path() / "secret").string()));
  EXPECT_TRUE(is_no_response(send_http_request(get(server.base_url() + "/old"))));
}

TEST(HttpProxy, EnvironmentProxiesAreIgnored) {
  // Nothing listens there, so a request sent through the proxy could not succeed. Getting the body
  // "direct" therefore shows that the variables had no effect.
  test::ClosedPort dead;
  std::string proxy = dead.base_url();
  // For plain HTTP libcurl reads only the lowercase http_proxy, which is why that name has no
  // uppercase twin here as the others do.
  ScopedEnvironment environment({{"http_proxy", proxy},
                                 {"HTTPS_PROXY", proxy},
                                 {"https_proxy", proxy},
                                 {"ALL_PROXY", proxy},
                                 {"all_proxy", proxy},
                                 {"NO_PROXY", ""},
                                 {"no_proxy", ""}});
  ScriptServer server;
  server.script("GET", "/x", reply(200, "direct"));
  EXPECT_EQ(response_of(send_http_request(get(server.base_url() + "/x"))).body, "direct");
}

TEST(HttpTarget, EscapedDotSegmentsAreSentAsWritten) {
  ScriptServer server;
  HttpOutcome outcome = send_http_request(get(server.base_url() + "/projects/%2E%2E/env?lines=1"));
  // Nothing is scripted for this path, so the 404 is expected and only shows that the request
  // arrived. The check that matters is the recorded target.
  EXPECT_EQ(response_of(outcome).status, 404);
  // Resolving %2E%2E as ".." would turn the path into /env, another resource than the caller
  // named. The target must arrive byte for byte, with the query.
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /projects/%2E%2E/env?lines=1"});
}

class HttpUnsendable : public ::testing::TestWithParam<std::string> {};

TEST_P(HttpUnsendable, HeaderValueWithAControlCharacterIsNeverSent) {
  ScriptServer server;
  HttpRequest request = get(server.base_url() + "/x");
  // Replaces the whole header list, so the bad value is the only thing that can stop the request.
  request.headers = {{"Authorization", "Bearer " + GetParam()}};
  EXPECT_TRUE(is_no_response(send_http_request(request)));
  // Refusal must come before anything is sent. Were the value written out as it stands,
  // "a\r\nX-Injected: 1" would end the Authorization line and add a second header of its own.
  EXPECT_TRUE(server.received().empty());
}

// The value with a NUL is built with its length of 3, because a constructor that stops at the NUL
// would leave just "a", which can be sent. 0x7f is the control character that a check for values
// below 0x20 alone would miss.
INSTANTIATE_TEST_SUITE_P(Cases, HttpUnsendable,
                         ::testing::Values(std::string("a\r\nX-Injected: 1"), std::string("a\nb"),
                                           std::string("a\rb"), std::string("a\0b", 3), std::string("a\x01"),
                                           std::string("a\x7f")));

class HttpBadUrl : public ::testing::TestWithParam<std::string> {};

TEST_P(HttpBadUrl, GetsNoResponse) {
  ScriptServer server;  // what a guessed scheme would reach
  // Puts the running server's port in place of {port}, so a client that repaired the address would
  // reach a live server and be noticed.
  std::string url = test::with_port(GetParam(), server.port());
  EXPECT_TRUE(is_no_response(send_http_request(get(url))));
  EXPECT_TRUE(server.received().empty());
}

// Several of these are ones that a lenient parser would mend: a missing scheme, a single slash, a
// leading space. The last is built with its length of 28 so that the NUL and the "/y" behind it
// stay in; cut at the NUL, it would be a valid address ending in /x.
INSTANTIATE_TEST_SUITE_P(Cases, HttpBadUrl,
                         ::testing::Values("127.0.0.1:{port}/x", "//127.0.0.1:{port}/x", "ftp://127.0.0.1:{port}/x",
                                           "file:///etc/hostname", "", "http://", "http:/127.0.0.1:{port}/x",
                                           " http://127.0.0.1:{port}/x", "http://127.0.0.1:{port}/a b",
                                           std::string("http://127.0.0.1:{port}/x\0/y", 28)));

TEST(HttpUrl, SchemeIsMatchedWithoutRegardToCase) {
  ScriptServer server;
  server.script("GET", "/x", reply(200, "ok"));
  // The counterpart of the bad addresses above: the check on the scheme has to ignore case, or it
  // would turn away a valid URL.
  EXPECT_EQ(response_of(send_http_request(get("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/x"))).body,
            "ok");
}

TEST(HttpMethod, ThatIsNotAPlainWordIsNotSent) {
  ScriptServer server;
  HttpRequest request = get(server.base_url() + "/x");
  // The method is the first thing written in a request. Sent unchecked, this one would form a full
  // request line for /y, and the real target would land on the line after it.
  request.method = "GET /y HTTP/1.1\r\n";
  EXPECT_TRUE(is_no_response(send_http_request(request)));
  EXPECT_TRUE(server.received().empty());
}

TEST(HttpTransport, ClosedPortGetsNoResponse) {
  test::ClosedPort closed;
  EXPECT_TRUE(is_no_response(send_http_request(get(closed.base_url() + "/x"))));
}

struct RawCase {
  const char* name;
  RawServer::Behaviour behaviour;
  std::string answer;
};

void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

// Holds the cases in which no complete set of response headers arrives, or the answer is a
// redirect that breaks off.
class HttpNoAnswer : public ::testing::TestWithParam<RawCase> {};

TEST_P(HttpNoAnswer, GetsNoResponse) {
  RawServer server(GetParam().behaviour, GetParam().answer);
  HttpRequest request = get(server.base_url() + "/x");
  // Bounds the cases where the server keeps the connection open without finishing; the ones that
  // close it end sooner.
  request.timeout_seconds = 1;
  EXPECT_TRUE(is_no_response(send_http_request(request)));
  // Shows that the failure came from the exchange and not from an earlier refusal to send. More
  // than one is allowed, since a client may try again after a dropped connection.
  EXPECT_GE(server.connections(), 1);
}

// Text without a status line could be taken for an HTTP/0.9 answer, which is all body, and must
// not be. Headers count only once the blank line after them has arrived. A redirect that breaks
// off, here after 5 of 50 bytes, is a failure, although a 200 cut short in the same way is a
// response.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpNoAnswer,
    ::testing::Values(
        RawCase{"connection_dropped", RawServer::Behaviour::close_at_once, ""},
        RawCase{"closed_after_reading", RawServer::Behaviour::answer_and_close, ""},
        RawCase{"not_http", RawServer::Behaviour::answer_and_close, "SSH-2.0-OpenSSH_9.2\r\n"},
        RawCase{"bare_json", RawServer::Behaviour::answer_and_close, "{\"a\":1}\n"},
        RawCase{"headers_cut_off", RawServer::Behaviour::answer_and_close, "HTTP/1.1 200 OK\r\nContent-Le"},
        RawCase{"status_line_only", RawServer::Behaviour::answer_and_close, "HTTP/1.1 200 OK\r\n"},
        RawCase{"silent_past_the_time_limit", RawServer::Behaviour::never_answer, ""},
        RawCase{"headers_unfinished_at_the_time_limit", RawServer::Behaviour::answer_and_hold,
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"},
        RawCase{"redirect_cut_off", RawServer::Behaviour::answer_and_close,
                "HTTP/1.1 302 Found\r\nLocation: /y\r\nContent-Length: 50\r\n\r\nmoved"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CutOffCase {
  const char* name;
  RawServer::Behaviour behaviour;
  std::string answer;
  long status;
  std::string partial_body;
};

void PrintTo(const CutOffCase& c, std::ostream* os) { *os << c.name; }

class HttpCutOff : public ::testing::TestWithParam<CutOffCase> {};

// The dividing line against HttpNoAnswer is the blank line after the headers: once it has come,
// the status is known and the caller gets a response, with whatever part of the body arrived and
// body_complete false.
TEST_P(HttpCutOff, IsAResponseWithAnIncompleteBody) {
  const CutOffCase& c = GetParam();
  RawServer server(c.behaviour, c.answer);
  HttpRequest request = get(server.base_url() + "/x");
  request.timeout_seconds = 1;
  HttpResponse response = response_of(send_http_request(request));
  EXPECT_EQ(response.status, c.status);
  EXPECT_FALSE(response.body_complete);
  EXPECT_EQ(response.body, c.partial_body);
}

// The first case delivers 7 of 40 bytes. The chunked one delivers its 7-byte chunk in full, but
// the closing chunk of size zero is missing, so the end was not reached. The last stops after 5
// bytes and runs into the one-second limit with the connection still open.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpCutOff,
    ::testing::Values(
        CutOffCase{"short_of_its_length", RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"a\":1}", 200, "{\"a\":1}"},
        CutOffCase{"nothing_of_its_length", RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 404 Not Found\r\nContent-Length: 40\r\n\r\n", 404, ""},
        CutOffCase{"chunks_unfinished", RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n{\"a\":1}\r\n", 200, "{\"a\":1}"},
        CutOffCase{"body_unfinished_at_the_time_limit", RawServer::Behaviour::answer_and_hold,
                   "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"a\":", 200, "{\"a\":"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeldSizeCase {
  const char* name;
  std::size_t size;
  bool too_large;
};

void PrintTo(const HeldSizeCase& c, std::ostream* os) { *os << c.name; }

class HttpHeldBody : public ::testing::TestWithParam<HeldSizeCase> {};

TEST_P(HttpHeldBody, IsHeldUpToTheLimitAndMarkedBeyondIt) {
  const HeldSizeCase& c = GetParam();
  RawServer server(RawServer::Behaviour::answer_and_close, test::ok_answer_of_size(c.size));
  HttpResponse response = response_of(send_http_request(get(server.base_url() + "/x")));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body_too_large, c.too_large);
  EXPECT_EQ(response.body_complete, !c.too_large);
  // Beyond the limit nothing is kept, not even the part that fitted, so a caller cannot mistake a
  // truncated body for a short one.
  EXPECT_EQ(response.body.size(), c.too_large ? 0 : c.size);
}

// The limit itself is still allowed; one byte more is the first size refused.
INSTANTIATE_TEST_SUITE_P(Sizes, HttpHeldBody,
                         ::testing::Values(HeldSizeCase{"at_the_limit", max_held_body_bytes, false},
                                           HeldSizeCase{"beyond_the_limit", max_held_body_bytes + 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpRawAnswer, WithoutLengthEndsWithTheConnection) {
  RawServer server(RawServer::Behaviour::answer_and_close, "HTTP/1.1 200 OK\r\n\r\n{\"a\":1}");
  HttpResponse response = response_of(send_http_request(get(server.base_url() + "/x")));
  EXPECT_EQ(response.status, 200);
  // With neither a length nor chunks, HTTP/1.1 lets the closing of the connection mark the end of
  // the body. The same close is an error in the cases above, where a length was announced.
  EXPECT_TRUE(response.body_complete);
  EXPECT_EQ(response.body, "{\"a\":1}");
}

// Each request has a handle of its own; what carries over is only an open
// connection to the same server.
TEST(HttpConnection, NextRequestToTheSameServerUsesTheOpenConnection) {
  ScriptServer server;
  server.keep_connections_open();
  server.script("GET", "/a", reply(200, "{}"));
  server.script("GET", "/b", reply(200, "[]"));
  EXPECT_EQ(response_of(send_http_request(get(server.base_url() + "/a"))).body, "{}");
  HttpRequest second = get(server.base_url() + "/b");
  // Replaces the Authorization header that get() sets, so if one shows up at the server it can
  // only be left over from the first request.
  second.headers = {{"X-Other", "1"}};
  EXPECT_EQ(response_of(send_http_request(second)).body, "[]");
  // Taken before the closing request below, which the server would record as a third one and so
  // upset the count.
  std::vector<Received> received = server.received();
  // Comes before the ASSERT, which may leave the test early and would then let the server stop
  // with the connection still open.
  close_open_connection(get(server.base_url() + "/a"));
  ASSERT_EQ(received.size(), 2u);
  // A new connection would normally come from another local port, so equal ports mean that both
  // requests shared one.
  EXPECT_EQ(received[0].client_port, received[1].client_port);
  // Nothing of the first request's set-up is carried over.
  EXPECT_FALSE(received[1].has_header("Authorization"));
  EXPECT_EQ(received[1].header("X-Other"), "1");
}

TEST(HttpConnection, ServerThatClosesAfterEachAnswerGetsANewConnectionEachTime) {
  RawServer server(RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
  // The answer does not say that the connection closes: each request finds
  // the one before it closed under its feet, a POST with a body as well.
  for (int i = 0; i < 4; ++i) {
    HttpRequest request = get(server.base_url() + "/x");
    // Rounds 1 and 3 send a POST and rounds 0 and 2 a GET, so each method gets its turn after the
    // other has had its connection closed.
    if (i % 2 == 1) {
      request.method = "POST";
      request.headers.push_back({"Content-Type", "application/json"});
      request.body = R"({"n":1})";
    }
    EXPECT_EQ(response_of(send_http_request(request)).body, "{}") << i;
  }
  // One connection for each request: no closed one was counted on, and no request reached the
  // server twice.
  EXPECT_EQ(server.connections(), 4);
}

// HTTPS against certificates made for this run.
class HttpTls : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so all of them share one set of keys and
  // certificates. The folder has to exist first, as the certificates are written into it, and
  // teardown goes the other way round.
  static void SetUpTestSuite() {
    folder_ = new test::TempDir();
    pki_ = new test::TestPki(test::make_test_pki(folder_->path()));
  }
  static void TearDownTestSuite() {
    delete pki_;
    delete folder_;
  }

  static HttpRequest trusting_test_root(const std::string& url) {
    HttpRequest request = get(url);
    // The extra root belongs to this one request. Requests from plain get() trust the built-in
    // roots only, and several tests below rely on that difference.
    request.trusted_roots_pem = pki_->authority_pem;
    return request;
  }

  static test::TempDir* folder_;
  static test::TestPki* pki_;
};

// Plain pointers, so that nothing is created until the suite runs. They may be used only between
// its set-up and its teardown.
test::TempDir* HttpTls::folder_ = nullptr;
test::TestPki* HttpTls::pki_ = nullptr;

TEST_F(HttpTls, ServerSignedByATrustedRootAnswers) {
  ScriptServer server(pki_->local_server.certificate, pki_->local_server.private_key);
  server.script("GET", "/x", reply(200, "secure"));
  HttpResponse response = response_of(send_http_request(trusting_test_root(server.base_url() + "/x")));
  EXPECT_EQ(response.body, "secure");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].header("Authorization"), "Bearer vlt_secret");
}

TEST_F(HttpTls, SelfSignedServerGetsNoResponse) {
  ScriptServer server(pki_->self_signed.certificate, pki_->self_signed.private_key);
  server.script("GET", "/x", reply(200, "{}"));
  EXPECT_TRUE(is_no_response(send_http_request(get(server.base_url() + "/x"))));
  // Trusting the test root must not help either, because this certificate vouches for itself.
  EXPECT_TRUE(is_no_response(send_http_request(trusting_test_root(server.base_url() + "/x"))));
  // The handshake fails before any HTTP is sent, so the Authorization header does not reach a
  // server that could not prove who it is.
  EXPECT_TRUE(server.received().empty());
}

TEST_F(HttpTls, CertificateForAnotherNameGetsNoResponse) {
  ScriptServer server(pki_->other_name.certificate, pki_->other_name.private_key);
  server.script("GET", "/x", reply(200, "{}"));
  // The test root is trusted here, so that a certificate it signed can be refused only for its
  // name.
  EXPECT_TRUE(is_no_response(send_http_request(trusting_test_root(server.base_url() + "/x"))));
  EXPECT_TRUE(server.received().empty());
}

TEST_F(HttpTls, OnlyTheBuiltInRootsAreTrustedWhateverTheEnvironmentSays) {
  // OpenSSL reads the first two variables by itself, and the curl tool reads the third. They point
  // at the authority that makes this same server acceptable in the first test of the suite, so
  // honouring any of them could let the request through.
  ScopedEnvironment environment({{"SSL_CERT_FILE", pki_->authority_certificate.string()},
                                 {"SSL_CERT_DIR", folder_->path().string()},
                                 {"CURL_CA_BUNDLE", pki_->authority_certificate.string()}});
  ScriptServer server(pki_->local_server.certificate, pki_->local_server.private_key);
  server.script("GET", "/x", reply(200, "{}"));
  EXPECT_TRUE(is_no_response(send_http_request(get(server.base_url() + "/x"))));
  EXPECT_TRUE(server.received().empty());
}

TEST_F(HttpTls, ConnectionVerifiedAgainstOtherRootsIsNotUsedAgain) {
  ScriptServer server(pki_->local_server.certificate, pki_->local_server.private_key);
  server.keep_connections_open();
  server.script("GET", "/x", reply(200, "{}"));
  EXPECT_EQ(response_of(send_http_request(trusting_test_root(server.base_url() + "/x"))).body, "{}");
  // The open connection was trusted through the test root only: a request
  // that trusts just the built-in roots must check the server afresh.
  EXPECT_TRUE(is_no_response(send_http_request(get(server.base_url() + "/x"))));
  // Still one: the second request was neither sent over the open connection nor accepted on a new
  // one.
  EXPECT_EQ(server.received().size(), 1u);
  // Has to trust the test root as the first request did, since a request with other roots cannot
  // use the connection that is to be closed.
  close_open_connection(trusting_test_root(server.base_url() + "/x"));
}

TEST_F(HttpTls, RedirectFromHttpsToPlainHttpIsRefused) {
  ScriptServer secure(pki_->local_server.certificate, pki_->local_server.private_key);
  ScriptServer plain;
  secure.script("GET", "/old", redirect_to(302, plain.base_url() + "/new"));
  plain.script("GET", "/new", reply(200, "{}"));
  // Following would carry an exchange begun under encryption on in the clear, so the whole request
  // fails and the caller does not get the 302 as a response.
  EXPECT_TRUE(is_no_response(send_http_request(trusting_test_root(secure.base_url() + "/old"))));
  EXPECT_EQ(secure.received().size(), 1u);
  EXPECT_TRUE(plain.received().empty());
}

TEST_F(HttpTls, RedirectFromHttpUpToHttpsIsFollowed) {
  ScriptServer secure(pki_->local_server.certificate, pki_->local_server.private_key);
  ScriptServer plain;
  plain.script("GET", "/old", redirect_to(302, secure.base_url() + "/new"));
  secure.script("GET", "/new", reply(200, "upgraded"));
  // The trusted roots given with the request must hold for later hops as well: the first is plain
  // HTTP, and only the second has a certificate to check.
  EXPECT_EQ(response_of(send_http_request(trusting_test_root(plain.base_url() + "/old"))).body, "upgraded");
}

TEST(HttpLibrary, LoadsTheSystemLibcurl) {
  const CurlLoad& load = curl_library();
  // Needs libcurl installed on the machine that runs the tests; the loader's message is printed if
  // it cannot be used.
  EXPECT_TRUE(load.library.has_value()) << load.error;
}

TEST(HttpLibrary, MissingLibraryIsReportedWithTheLoadersReason) {
  CurlLoad load = load_curl_library("libvelto-absent.so.1");
  EXPECT_FALSE(load.library.has_value());
  // The file name has to appear in the message, so that a user can tell which library is absent.
  EXPECT_NE(load.error.find("libvelto-absent.so.1"), std::string::npos) << load.error;
}

TEST(HttpLibrary, LibraryWithoutTheFunctionsIsRefused) {
  // The C library of glibc systems opens without trouble but has no curl functions, so the load
  // gets as far as looking them up. It must then give no library at all and name the function it
  // missed.
  CurlLoad load = load_curl_library("libc.so.6");
  EXPECT_FALSE(load.library.has_value());
  EXPECT_NE(load.error.find("curl_global_init"), std::string::npos) << load.error;
}

}  // namespace
}  // namespace velto::platform
