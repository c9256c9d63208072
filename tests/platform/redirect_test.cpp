/*
 * Checks three rules for following a redirect: which URL comes next, which origin a URL has, and
 * which method the next request uses. Each rule has its own table of cases, and one parameterised
 * test compares the function's result with the value the case expects. A case's `name` becomes the
 * end of its test's name, so it must be unique within its table and hold only letters, digits and
 * underscores.
 */
#include "platform/redirect.h"

#include <gtest/gtest.h>

#include <string>

namespace velto::platform {
namespace {

struct Location {
  const char* name;
  std::string base;
  std::string location;
  std::string resolved;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the type; without
// it a failing case would be shown as the struct's raw bytes.
void PrintTo(const Location& c, std::ostream* os) { *os << c.name; }

class ResolveLocation : public testing::TestWithParam<Location> {};

TEST_P(ResolveLocation, GivesTheNextUrl) {
  EXPECT_EQ(resolve_location(GetParam().base, GetParam().location), GetParam().resolved);
}

// A relative path replaces what follows the base's last slash, query included: "z" on /x/y?q=1
// gives /x/z. A lone query keeps the whole path, so "?r=2" there gives /x/y?r=2.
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
  // Empty when the URL must yield no origin: no host, a port above 65535, or a scheme other than
  // http and https.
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

// 302 is tested with two methods because it turns only POST into GET here, while 303 changes PUT
// as well.
INSTANTIATE_TEST_SUITE_P(Statuses, RedirectedMethod,
                         testing::Values(MethodCase{"post_301", 301, "POST", "GET"},
                                         MethodCase{"post_302", 302, "POST", "GET"},
                                         MethodCase{"put_302_kept", 302, "PUT", "PUT"},
                                         MethodCase{"put_303", 303, "PUT", "GET"},
                                         MethodCase{"post_307_kept", 307, "POST", "POST"},
                                         MethodCase{"put_308_kept", 308, "PUT", "PUT"}),
                         [](const testing::TestParamInfo<MethodCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::platform
