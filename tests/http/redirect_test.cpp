/*
 * Checks the decisions taken when a server answers with a redirect, each through its own function.
 * resolve_location turns the Location text into a full URL, redirected_method picks the next
 * method from the status, redirect_target accepts that URL or refuses it with a reason, and
 * header_goes_along decides which headers are sent again. The functions are called directly with
 * texts and flags, so no test here needs a connection. Tables cover the single hops, and two plain
 * tests cover rules that depend on where a chain began and where it stands.
 */
#include "http/redirect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace velto::http {
namespace {

// A base URL, the Location text received there, and the URL that must result.
struct Location {
  const char* name;
  std::string base;
  std::string location;
  std::string resolved;
};

void PrintTo(const Location& c, std::ostream* os) { *os << c.name; }

class ResolveLocation : public testing::TestWithParam<Location> {};

TEST_P(ResolveLocation, GivesTheNextUrl) {
  EXPECT_EQ(resolve_location(GetParam().base, GetParam().location), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Locations, ResolveLocation,
    testing::Values(
        Location{"absolute", "https://a.test/x/y", "http://b.test:81/z", "http://b.test:81/z"},
        Location{"scheme_relative", "https://a.test/x", "//b.test/z", "https://b.test/z"},
        Location{"host_relative", "https://a.test:444/x/y?q=1", "/z?r=2", "https://a.test:444/z?r=2"},
        Location{"folder_relative", "https://a.test/x/y?q=1", "z", "https://a.test/x/z"},
        Location{"folder_relative_at_root", "https://a.test", "z", "https://a.test/z"},
        Location{"query_only", "https://a.test/x/y?q=1", "?r=2", "https://a.test/x/y?r=2"},
        Location{"fragment_dropped", "https://a.test/x", "/z#part", "https://a.test/z"},
        Location{"other_scheme_kept_for_refusal", "https://a.test/x", "ftp://a.test/z", "ftp://a.test/z"}),
    [](const testing::TestParamInfo<Location>& info) { return info.param.name; });

// A status and the method just used, with the method the next request must use.
struct MethodCase {
  const char* name;
  long status;
  std::string method;
  std::string next;
};

void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.name; }

class RedirectedMethod : public testing::TestWithParam<MethodCase> {};

TEST_P(RedirectedMethod, FollowsTheStatus) {
  EXPECT_EQ(redirected_method(GetParam().status, GetParam().method), GetParam().next);
}

// 301 and 302 turn POST into GET, but a PUT answered with 302 stays PUT. 303 turns even PUT into
// GET, and 307 and 308 keep the method.
INSTANTIATE_TEST_SUITE_P(Statuses, RedirectedMethod,
                         testing::Values(MethodCase{"post_301", 301, "POST", "GET"},
                                         MethodCase{"post_302", 302, "POST", "GET"},
                                         MethodCase{"put_302_kept", 302, "PUT", "PUT"},
                                         MethodCase{"put_303", 303, "PUT", "GET"},
                                         MethodCase{"post_307_kept", 307, "POST", "POST"},
                                         MethodCase{"put_308_kept", 308, "PUT", "PUT"}),
                         [](const testing::TestParamInfo<MethodCase>& info) { return info.param.name; });

struct RefusalCase {
  const char* name;
  Carrying carrying;
  std::string next;
  // nullopt when the redirect must be accepted; otherwise the exact reason.
  std::optional<std::string> refusal;
  // Compared only when the redirect is refused. The rows below leave it out, so their refusals
  // must be of kind no_response; the plain http test checks the other kind.
  HttpFailureKind kind = HttpFailureKind::no_response;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RedirectTarget : public testing::TestWithParam<RefusalCase> {};

TEST_P(RedirectTarget, KeepsABodyWithItsOrigin) {
  const Url first = std::get<Url>(read_url("https://api.test/projects/p1/env"));
  // Passing first twice, as the start of the chain and as the address that redirects, makes this
  // the first hop.
  std::variant<Url, RedirectRefusal> target = redirect_target(first, first, GetParam().carrying, GetParam().next);
  const auto* refusal = std::get_if<RedirectRefusal>(&target);
  // Folds both outcomes into one optional, so a refusal that should not have happened shows its
  // reason in the failure message.
  EXPECT_EQ(refusal ? std::optional(refusal->why) : std::nullopt, GetParam().refusal);
  if (refusal) {
    EXPECT_EQ(refusal->kind, GetParam().kind);
  }
}

const std::string other_origin = "a redirect of a request with a body to another origin";
const std::string refused_address = "a redirect to an address that is refused: ";
// Built from refused_address, which therefore has to be defined above it.
const std::string user_information = refused_address + "the address holds user information (before an \"@\"), which is never sent";

INSTANTIATE_TEST_SUITE_P(
    Chains, RedirectTarget,
    testing::Values(
        RefusalCase{"read_same_origin", Carrying::no_body, "https://API.test:443/x", std::nullopt},
        RefusalCase{"read_other_host", Carrying::no_body, "https://cdn.test/x", std::nullopt},
        RefusalCase{"body_same_origin", Carrying::body, "https://api.test/moved", std::nullopt},
        RefusalCase{"body_same_origin_spelt_otherwise", Carrying::body, "HTTPS://Api.Test:443/x", std::nullopt},
        RefusalCase{"body_other_host", Carrying::body, "https://evil.test/projects/p1/env", other_origin},
        RefusalCase{"body_other_port", Carrying::body, "https://api.test:8443/x", other_origin},
        RefusalCase{"downgrade", Carrying::no_body, "http://api.test/x", "a redirect from https to http"},
        RefusalCase{"downgrade_to_loopback", Carrying::no_body, "http://127.0.0.1/x", "a redirect from https to http"},
        RefusalCase{"other_scheme", Carrying::no_body, "file:///etc/passwd", "a redirect to a refused scheme"},
        RefusalCase{"no_host", Carrying::no_body, "https:///x", refused_address + "the address has no host"},
        RefusalCase{"user_information", Carrying::no_body, "https://u@api.test/x", user_information},
        RefusalCase{"user_information_at_the_first_origin", Carrying::body, "https://api.test@api.test/x",
                    user_information}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A chain that began on this machine over plain http stays there.
TEST(RedirectTarget, PlainHttpLeavesThisMachineNever) {
  const Url first = std::get<Url>(read_url("http://127.0.0.1:8080/x"));
  // Host and port both change here; it is enough that localhost is still this machine.
  EXPECT_TRUE(std::holds_alternative<Url>(redirect_target(first, first, Carrying::no_body, "http://localhost:81/y")));
  EXPECT_TRUE(std::holds_alternative<Url>(redirect_target(first, first, Carrying::no_body, "https://cdn.test/y")));
  std::variant<Url, RedirectRefusal> away = redirect_target(first, first, Carrying::no_body, "http://cdn.test:81/y");
  ASSERT_TRUE(std::holds_alternative<RedirectRefusal>(away));
  EXPECT_EQ(std::get<RedirectRefusal>(away).kind, HttpFailureKind::plain_http_redirect);
  // Only scheme, host and port are reported; the path "/y" is left out.
  EXPECT_EQ(std::get<RedirectRefusal>(away).address, "http://cdn.test:81");
}

// Once a chain is on https it stays there, even back to where plain http began.
TEST(RedirectTarget, HttpsNeverLeadsBackToHttp) {
  const Url first = std::get<Url>(read_url("http://127.0.0.1:8080/x"));
  const Url from = std::get<Url>(read_url("https://cdn.test/y"));
  // The target is the very address the chain began with, so a check against first alone would let
  // it through. The refusal has to come from the https address in from.
  std::variant<Url, RedirectRefusal> back = redirect_target(first, from, Carrying::no_body, "http://127.0.0.1:8080/x");
  ASSERT_TRUE(std::holds_alternative<RedirectRefusal>(back));
  EXPECT_EQ(std::get<RedirectRefusal>(back).why, "a redirect from https to http");
}

// A header name and the two facts about the next request that decide whether it is sent again.
struct HeaderCase {
  const char* name;
  std::string header;
  bool to_first_origin;
  bool with_body;
  bool goes;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderGoesAlong : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderGoesAlong, OnlyWhereItBelongs) {
  // The value is the same in each row, as only the name and the two flags vary.
  HttpHeader header{GetParam().header, "x"};
  EXPECT_EQ(header_goes_along(header, GetParam().to_first_origin, GetParam().with_body), GetParam().goes);
}

// Authorization depends on the origin and Content-Type on the body, each whatever the other flag
// says. Names match in full and without regard to case: "AUTHORIZATION" is held back from another
// origin, while "Authorizations" is a different header and goes along.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderGoesAlong,
    testing::Values(HeaderCase{"token_to_first_origin", "Authorization", true, false, true},
                    HeaderCase{"token_elsewhere", "Authorization", false, false, false},
                    HeaderCase{"token_elsewhere_any_case", "AUTHORIZATION", false, true, false},
                    HeaderCase{"longer_name_is_another_header", "Authorizations", false, false, true},
                    HeaderCase{"type_with_body", "Content-Type", false, true, true},
                    HeaderCase{"type_without_body", "content-type", true, false, false}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::http
