// POSIX only: runs the scripted test server.
#include "api/api_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/http_answers.h"
#include "support/script_server.h"

namespace velto::api {
namespace {

using test::Received;
using test::reply;
using test::ScriptServer;

config::ConnectionSettings settings_for(const std::string& base) { return config::ConnectionSettings{base, "vlt_x"}; }

struct JoinCase {
  std::string base_path;
  std::string path;
  std::string target;  // as the server sees it
};

void PrintTo(const JoinCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.base_path) << " + " << ::testing::PrintToString(c.path);
}

class ApiUrl : public ::testing::TestWithParam<JoinCase> {};

TEST_P(ApiUrl, IsTheBaseFollowedByThePath) {
  const JoinCase& c = GetParam();
  ScriptServer server;
  server.script("GET", c.target, reply(200, "{}"));
  api_request(settings_for(server.base_url() + c.base_path), "GET", c.path);
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET " + c.target});
}

INSTANTIATE_TEST_SUITE_P(Cases, ApiUrl,
                         ::testing::Values(JoinCase{"", "/projects", "/projects"},
                                           JoinCase{"/api", "/projects", "/api/projects"},
                                           JoinCase{"/api/v2", "/projects/p1/logs?lines=100",
                                                    "/api/v2/projects/p1/logs?lines=100"},
                                           JoinCase{"", "/cli/whoami", "/cli/whoami"}));

struct ResultCase {
  const char* name;
  int status;
  std::string body;
  std::string content_type;
  Json expected;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ApiResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ApiResult, IsTheBodyAsOneJsonDocumentOrNull) {
  const ResultCase& c = GetParam();
  ScriptServer server;
  server.script("GET", "/x", reply(c.status, c.body, c.content_type));
  EXPECT_EQ(api_request(settings_for(server.base_url()), "GET", "/x"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApiResult,
    ::testing::Values(
        ResultCase{"object", 200, R"({"name":"Ada","email":"a@x"})", "application/json",
                   Json{{"name", "Ada"}, {"email", "a@x"}}},
        ResultCase{"array", 200, R"([{"id":"p1"}])", "application/json", Json::array({Json{{"id", "p1"}}})},
        ResultCase{"number", 200, "42", "application/json", Json(42)},
        ResultCase{"surrounded_by_white_space", 200, " \r\n{\"a\":true}\n\t ", "application/json",
                   Json{{"a", true}}},
        ResultCase{"created", 201, R"({"deduped":false})", "application/json", Json{{"deduped", false}}},
        ResultCase{"no_content", 204, "", "application/json", Json(nullptr)},
        ResultCase{"empty", 200, "", "application/json", Json(nullptr)},
        ResultCase{"html_page", 200, "<!doctype html><html><body>hi</body></html>", "text/html", Json(nullptr)},
        ResultCase{"byte_order_mark", 200, "\xEF\xBB\xBF{\"a\":1}", "application/json", Json(nullptr)},
        ResultCase{"trailing_garbage", 200, "{\"a\":1}x", "application/json", Json(nullptr)},
        ResultCase{"two_documents", 200, "{\"a\":1}{\"b\":2}", "application/json", Json(nullptr)},
        ResultCase{"unfinished", 200, "{\"a\":", "application/json", Json(nullptr)},
        ResultCase{"invalid_utf8", 200, "\"\xC3\x28\"", "application/json", Json(nullptr)},
        ResultCase{"error_member_on_success", 200, R"({"error":"ignored"})", "application/json",
                   Json{{"error", "ignored"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApiHeaders, RequestWithoutBodyCarriesTheTokenAndNoContentType) {
  ScriptServer server;
  server.script("GET", "/projects", reply(200, "[]"));
  api_request(settings_for(server.base_url()), "GET", "/projects");
  ASSERT_EQ(server.received().size(), 1u);
  Received received = server.received()[0];
  EXPECT_EQ(received.method, "GET");
  EXPECT_EQ(received.header("Authorization"), "Bearer vlt_x");
  EXPECT_FALSE(received.has_header("Content-Type"));
  EXPECT_EQ(received.body, "");
}

TEST(ApiHeaders, DeployBodyIsExactlyItsSeventeenCharacters) {
  ScriptServer server;
  server.script("POST", "/projects/p1/deploy", reply(200, R"({"deduped":false})"));
  Json result = api_request(settings_for(server.base_url()), "POST", "/projects/p1/deploy", Json{{"trigger", "cli"}});
  EXPECT_EQ(result, (Json{{"deduped", false}}));
  ASSERT_EQ(server.received().size(), 1u);
  Received received = server.received()[0];
  EXPECT_EQ(received.method, "POST");
  EXPECT_EQ(received.body, R"({"trigger":"cli"})");
  EXPECT_EQ(received.body.size(), 17u);
  EXPECT_EQ(received.header("Content-Type"), "application/json");
  EXPECT_EQ(received.header("Authorization"), "Bearer vlt_x");
}

TEST(ApiHeaders, BodyIsCompactWithMembersInNameOrder) {
  ScriptServer server;
  server.script("PUT", "/projects/p1/env", reply(200, ""));
  Json variable = Json::object();
  variable["value"] = "caf\xC3\xA9 \"q\"\n\x01";
  variable["key"] = "B";
  Json body = {{"vars", Json::array({variable, Json{{"value", ""}, {"key", "A"}}})}};
  EXPECT_EQ(api_request(settings_for(server.base_url()), "PUT", "/projects/p1/env", body), Json(nullptr));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].method, "PUT");
  EXPECT_EQ(server.received()[0].body,
            "{\"vars\":[{\"key\":\"B\",\"value\":\"caf\xC3\xA9 \\\"q\\\"\\n\\u0001\"},{\"key\":\"A\",\"value\":\"\"}]}");
}

TEST(ApiHeaders, TokenIsSentAsItIs) {
  ScriptServer server;
  server.script("GET", "/cli/whoami", reply(200, "{}"));
  api_request(config::ConnectionSettings{server.base_url(), "vlt_\xC3\xBC w"}, "GET", "/cli/whoami");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].header("Authorization"), "Bearer vlt_\xC3\xBC w");
}

TEST(ApiRedirect, FourAreFollowedAndTheTokenStaysOnTheHost) {
  ScriptServer server;
  std::string first = test::script_redirects(server, 4, 307, "/end");
  server.script("GET", "/end", reply(200, R"({"ok":true})"));
  EXPECT_EQ(api_request(settings_for(server.base_url()), "GET", first), (Json{{"ok", true}}));
  ASSERT_EQ(server.received().size(), 5u);
  EXPECT_EQ(server.received()[4].header("Authorization"), "Bearer vlt_x");
}

TEST(ApiRedirect, TokenDoesNotFollowToAnotherHost) {
  ScriptServer origin;
  ScriptServer elsewhere;
  origin.script("GET", "/projects", test::redirect_to(302, elsewhere.base_url() + "/projects"));
  elsewhere.script("GET", "/projects", reply(200, "[]"));
  EXPECT_EQ(api_request(settings_for(origin.base_url()), "GET", "/projects"), Json::array());
  ASSERT_EQ(elsewhere.received().size(), 1u);
  EXPECT_FALSE(elsewhere.received()[0].has_header("Authorization"));
}

TEST(ApiPath, EncodedDotSegmentReachesTheServerUnchanged) {
  ScriptServer server;
  std::string path = "/projects/" + path_segment("..") + "/env";
  server.script("GET", "/projects/%2E%2E/env", reply(200, "{}"));
  EXPECT_EQ(api_request(settings_for(server.base_url()), "GET", path), Json::object());
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /projects/%2E%2E/env"});
}

struct SegmentCase {
  std::string text;
  std::string encoded;
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class PathSegment : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(PathSegment, KeepsUnreservedAndEscapesAllElse) { EXPECT_EQ(path_segment(GetParam().text), GetParam().encoded); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PathSegment,
    ::testing::Values(SegmentCase{"p1", "p1"}, SegmentCase{"AZaz09-._~", "AZaz09-._~"},
                      SegmentCase{"a/b", "a%2Fb"}, SegmentCase{"../x", "..%2Fx"}, SegmentCase{".", "%2E"},
                      SegmentCase{"..", "%2E%2E"}, SegmentCase{"...", "..."}, SegmentCase{".a", ".a"},
                      SegmentCase{"a b", "a%20b"}, SegmentCase{"?x=1#f", "%3Fx%3D1%23f"},
                      SegmentCase{"%2F", "%252F"}, SegmentCase{"+&;,:@", "%2B%26%3B%2C%3A%40"},
                      SegmentCase{"a\\b", "a%5Cb"}, SegmentCase{"\xC3\xBC", "%C3%BC"},
                      SegmentCase{std::string("a\0b", 3), "a%00b"}, SegmentCase{"\r\n\x7f\xff", "%0D%0A%7F%FF"},
                      SegmentCase{"", ""}));

}  // namespace
}  // namespace velto::api
