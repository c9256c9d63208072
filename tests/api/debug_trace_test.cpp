#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "api/debug_trace.h"

namespace velto::api {
namespace {

struct UrlCase {
  std::string url;
  std::string shown;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.url); }

class UrlForTrace : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlForTrace, HidesAnyPasswordButNothingOfAUrlThatIsRead) {
  EXPECT_EQ(url_for_trace(GetParam().url), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlForTrace,
    ::testing::Values(UrlCase{"https://api.example.com/projects", "https://api.example.com/projects"},
                      UrlCase{"https://me:secret@api.example.com/projects", "https://***@api.example.com/projects"},
                      UrlCase{"http://token@host:8080", "http://***@host:8080"},
                      UrlCase{"http://a:b@c@host/x", "http://***@host/x"},
                      UrlCase{"http://host/projects/a@b", "http://host/projects/a@b"},
                      UrlCase{"http://host?q=a@b", "http://host?q=a@b"},
                      // a password holding what ends an authority elsewhere
                      UrlCase{"https://me:pa/ss@api.example.com/x", "https://***@api.example.com/x"},
                      UrlCase{"https://me:pa?ss@api.example.com/x", "https://***@api.example.com/x"},
                      UrlCase{"https://me:pa#ss@api.example.com/x", "https://***@api.example.com/x"},
                      UrlCase{"https://me:p@ss@api.example.com/x", "https://***@api.example.com/x"},
                      UrlCase{"https://me:p%40ss\\x@api.example.com", "https://***@api.example.com"},
                      UrlCase{"HTTPS://me:secret@api.example.com", "HTTPS://***@api.example.com"},
                      UrlCase{"ftp://me:secret@api.example.com", "ftp://***@api.example.com"},
                      UrlCase{"notaurl@host", "***@host"},
                      UrlCase{"me:secret@api.example.com/x", "***@api.example.com/x"}));

http::HttpHop hop(std::string method, std::string url, long status, bool sent = true) {
  return {std::move(method), std::move(url), status, sent, false};
}

http::HttpHop without_token(std::string method, std::string url, long status) {
  return {std::move(method), std::move(url), status, true, true};
}

struct TraceCase {
  const char* name;
  http::HttpOutcome outcome;
  bool not_json;
  std::string lines;
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class TraceLines : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceLines, ShowEveryRequestOfTheChain) {
  ExchangeRecord record{"PUT", "http://a/x", std::chrono::milliseconds(7), 0, GetParam().not_json};
  EXPECT_EQ(trace_lines(record, GetParam().outcome), GetParam().lines);
}

http::HttpResponse answer(long status, std::string body, std::vector<http::HttpHop> hops) {
  http::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  response.hops = std::move(hops);
  return response;
}

http::HttpFailure failure(std::vector<http::HttpHop> hops) {
  http::HttpFailure failed;
  failed.hops = std::move(hops);
  return failed;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TraceLines,
    ::testing::Values(
        TraceCase{"one_answer", answer(200, "{}", {hop("PUT", "http://a/x", 200)}), false,
                  "debug: PUT http://a/x -> 200, 2 bytes, 7 ms\n"},
        TraceCase{"not_json", answer(200, "<p>", {hop("PUT", "http://a/x", 200)}), true,
                  "debug: PUT http://a/x -> 200, 3 bytes, not JSON, 7 ms\n"},
        TraceCase{"redirects_followed",
                  answer(200, "{}", {hop("PUT", "http://a/x", 308), hop("PUT", "http://a/y", 303),
                                     hop("GET", "http://u:p@b/z", 200)}),
                  false,
                  "debug: PUT http://a/x -> 308\ndebug: PUT http://a/y -> 303\n"
                  "debug: GET http://***@b/z -> 200, 2 bytes, 7 ms\n"},
        TraceCase{"redirect_refused", failure({hop("PUT", "http://a/x", 307), hop("PUT", "http://b/x", 0, false)}),
                  false, "debug: PUT http://a/x -> 307\ndebug: PUT http://b/x -> not sent, 7 ms\n"},
        TraceCase{"redirect_too_many", failure({hop("PUT", "http://a/x", 307), hop("PUT", "http://a/y", 307)}), false,
                  "debug: PUT http://a/x -> 307\ndebug: PUT http://a/y -> 307, 7 ms\n"},
        TraceCase{"no_answer_after_a_redirect", failure({hop("PUT", "http://a/x", 307), hop("PUT", "http://a/y", 0)}),
                  false, "debug: PUT http://a/x -> 307\ndebug: PUT http://a/y -> no response, 7 ms\n"},
        TraceCase{"never_sent", failure({}), false, "debug: PUT http://a/x -> no response, 7 ms\n"},
        TraceCase{"token_withheld_from_another_origin",
                  answer(401, "", {hop("GET", "https://a/x", 302), without_token("GET", "https://b:8443/x", 302),
                                   without_token("GET", "http://127.0.0.1/y", 401)}),
                  false,
                  "debug: GET https://a/x -> 302\n"
                  "debug: GET https://b:8443/x -> 302\n"
                  "debug: the token was not sent to https://b:8443, another origin than the API's https://a\n"
                  "debug: GET http://127.0.0.1/y -> 401, 0 bytes, 7 ms\n"
                  "debug: the token was not sent to http://127.0.0.1, another origin than the API's https://a\n"}),
    [](const testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

struct ProxyCase {
  std::vector<std::string> names;
  std::string line;
};

void PrintTo(const ProxyCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.names); }

class ProxyLine : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyLine, NamesEachVariableSetAndNoValue) { EXPECT_EQ(proxy_line(GetParam().names), GetParam().line); }

INSTANTIATE_TEST_SUITE_P(
    Variables, ProxyLine,
    ::testing::Values(ProxyCase{{}, ""},
                      ProxyCase{{"HTTPS_PROXY"}, "debug: proxy variables are ignored, velto connects directly: HTTPS_PROXY\n"},
                      ProxyCase{{"http_proxy", "no_proxy"},
                                "debug: proxy variables are ignored, velto connects directly: http_proxy, no_proxy\n"}));

// A redirect's URL and a failure's cause come from the server: on a terminal
// they are shown, never obeyed; into a pipe they stay as sent.
TEST(TraceOnTerminal, ShowsTheServersTextEscaped) {
  ExchangeRecord record{"GET", "http://a/x", std::chrono::milliseconds(7), 0, false};
  const http::HttpOutcome outcome =
      failure({hop("GET", "http://a/x", 302), hop("GET", "http://a/\x1b]0;t\x07", 0)});
  EXPECT_EQ(trace_lines(record, outcome, text::TextForm::escaped),
            "debug: GET http://a/x -> 302\ndebug: GET http://a/\\e]0;t\\x07 -> no response, 7 ms\n");
  EXPECT_EQ(trace_lines(record, outcome), "debug: GET http://a/x -> 302\ndebug: GET http://a/\x1b]0;t\x07 -> no response, 7 ms\n");
  EXPECT_EQ(cause_line("host \x1b[2J", text::TextForm::escaped), "debug: cause: host \\e[2J\n");
  EXPECT_EQ(issuer_line("/CN=Root \x1b[2J", text::TextForm::escaped),
            "debug: the server's certificate was issued by /CN=Root \\e[2J, which is not among velto's built-in root "
            "certificates\n");
}

}  // namespace
}  // namespace velto::api
