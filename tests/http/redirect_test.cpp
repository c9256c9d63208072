#include "http/redirect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velto::http {
namespace {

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

struct OriginCase {
  const char* name;
  std::string url;
  std::optional<Origin> origin;
};

void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.name; }

class OriginOf : public testing::TestWithParam<OriginCase> {};

TEST_P(OriginOf, IsSchemeHostAndPort) { EXPECT_EQ(origin_of(GetParam().url), GetParam().origin); }

INSTANTIATE_TEST_SUITE_P(
    Urls, OriginOf,
    testing::Values(OriginCase{"default_https_port", "https://API.Example/x", Origin{"https", "api.example", 443}},
                    OriginCase{"default_http_port", "HTTP://a.test", Origin{"http", "a.test", 80}},
                    OriginCase{"explicit_port", "http://a.test:8080?x", Origin{"http", "a.test", 8080}},
                    OriginCase{"user_info_ignored", "https://u:p@a.test/", Origin{"https", "a.test", 443}},
                    OriginCase{"ipv6", "http://[::1]:81/", Origin{"http", "[::1]", 81}},
                    OriginCase{"empty_port_is_default", "http://a.test:/", Origin{"http", "a.test", 80}},
                    OriginCase{"no_host", "http:///x", std::nullopt},
                    OriginCase{"port_too_large", "http://a.test:65536/", std::nullopt},
                    OriginCase{"other_scheme", "ftp://a.test/", std::nullopt}),
    [](const testing::TestParamInfo<OriginCase>& info) { return info.param.name; });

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
  std::string method;
  std::optional<std::string> body;
  std::string next;
  std::optional<std::string> refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RedirectRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(RedirectRefusal, KeepsABodyWithItsOrigin) {
  platform::HttpRequest request;
  request.method = GetParam().method;
  request.url = "https://api.test/projects/p1/env";
  request.body = GetParam().body;
  EXPECT_EQ(redirect_refusal(request, GetParam().next), GetParam().refusal);
}

const std::string other_origin = "a redirect of a request with a body to another origin";

INSTANTIATE_TEST_SUITE_P(
    Chains, RedirectRefusal,
    testing::Values(
        RefusalCase{"read_same_origin", "GET", std::nullopt, "https://API.test:443/x", std::nullopt},
        RefusalCase{"read_other_host", "GET", std::nullopt, "https://cdn.test/x", std::nullopt},
        RefusalCase{"body_same_origin", "PUT", "{}", "https://api.test/moved", std::nullopt},
        RefusalCase{"body_same_origin_spelt_otherwise", "POST", "{}", "HTTPS://Api.Test:443/x", std::nullopt},
        RefusalCase{"body_other_host", "PUT", "{}", "https://evil.test/projects/p1/env", other_origin},
        RefusalCase{"body_other_port", "POST", "{}", "https://api.test:8443/x", other_origin},
        RefusalCase{"empty_body_other_host", "POST", "", "https://evil.test/x", other_origin},
        RefusalCase{"downgrade", "GET", std::nullopt, "http://api.test/x", "a redirect from https to http"},
        RefusalCase{"other_scheme", "GET", std::nullopt, "file:///etc/passwd", "a redirect to a refused scheme"},
        RefusalCase{"no_host", "GET", std::nullopt, "https:///x", "a redirect to a refused scheme"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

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
  platform::HttpHeader header{GetParam().header, "x"};
  EXPECT_EQ(header_goes_along(header, GetParam().to_first_origin, GetParam().with_body), GetParam().goes);
}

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
