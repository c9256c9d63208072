#include "http/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace velto::http {
namespace {

struct UrlCase {
  const char* name;
  std::string text;
  std::optional<Url> url;  // none: refused
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class ReadUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(ReadUrl, TakesOnlyWhatEveryReaderTakesAlike) {
  std::variant<Url, UrlRefusal> read = read_url(GetParam().text);
  const Url* url = std::get_if<Url>(&read);
  EXPECT_EQ(url ? std::optional(*url) : std::nullopt, GetParam().url)
      << (url ? "" : std::get<UrlRefusal>(read));
}

INSTANTIATE_TEST_SUITE_P(
    Read, ReadUrl,
    testing::Values(
        UrlCase{"default_https_port", "https://API.Example/x", Url{"https", "api.example", 443, "/x"}},
        UrlCase{"default_http_port", "HTTP://a.test", Url{"http", "a.test", 80, "/"}},
        UrlCase{"explicit_port_and_query", "http://a.test:8080?x", Url{"http", "a.test", 8080, "/?x"}},
        UrlCase{"fragment_dropped", "https://a.test/p?q=1#f/@x", Url{"https", "a.test", 443, "/p?q=1"}},
        UrlCase{"at_in_the_path", "https://a.test/u/@me?x=@", Url{"https", "a.test", 443, "/u/@me?x=@"}},
        UrlCase{"ipv6", "http://[::1]:81/", Url{"http", "[::1]", 81, "/"}},
        UrlCase{"ipv6_with_ipv4_end", "https://[::FFFF:127.0.0.1]/", Url{"https", "[::ffff:127.0.0.1]", 443, "/"}},
        UrlCase{"empty_port_is_default", "http://a.test:/", Url{"http", "a.test", 80, "/"}},
        UrlCase{"underscore_and_hyphen", "https://my_host-1.test", Url{"https", "my_host-1.test", 443, "/"}},
        // user information, wherever the host would be read
        UrlCase{"user", "https://u@a.test/", std::nullopt},
        UrlCase{"user_and_password", "https://u:p@a.test/", std::nullopt},
        UrlCase{"empty_user", "https://@a.test/", std::nullopt},
        UrlCase{"two_ats", "http://u@127.0.0.1:1@127.0.0.1:2/x", std::nullopt},
        UrlCase{"two_ats_with_password", "http://a:b@127.0.0.1:1@127.0.0.1:2/x", std::nullopt},
        UrlCase{"at_before_a_backslash", "http://127.0.0.1:1\\@127.0.0.1:2/x", std::nullopt},
        // hosts that readers take differently
        UrlCase{"backslash_in_host", "http://a.test\\b.test/", std::nullopt},
        UrlCase{"backslash_for_slash", "http://a.test\\/x", std::nullopt},
        UrlCase{"backslash_in_path", "http://a.test/x\\y", std::nullopt},
        UrlCase{"percent_in_host", "http://a%2etest/", std::nullopt},
        UrlCase{"space_in_host", "http://a .test/", std::nullopt},
        UrlCase{"tab_in_host", "http://a\t.test/", std::nullopt},
        UrlCase{"control_in_host", "http://a\x01.test/", std::nullopt},
        UrlCase{"non_ascii_host", "http://\xc3\xa4.test/", std::nullopt},
        UrlCase{"empty_host", "http:///x", std::nullopt},
        UrlCase{"empty_host_with_port", "http://:81/x", std::nullopt},
        UrlCase{"nothing_after_the_scheme", "http://", std::nullopt},
        UrlCase{"port_too_large", "http://a.test:65536/", std::nullopt},
        UrlCase{"port_zero", "http://a.test:0/", std::nullopt},
        UrlCase{"port_not_a_number", "http://a.test:8o/", std::nullopt},
        UrlCase{"port_with_sign", "http://a.test:+81/", std::nullopt},
        UrlCase{"two_ports", "http://a.test:81:82/", std::nullopt},
        UrlCase{"brackets_around_a_name", "http://[a.test]/", std::nullopt},
        UrlCase{"bracket_unclosed", "http://[::1/", std::nullopt},
        UrlCase{"ipv6_without_brackets", "http://::1/", std::nullopt},
        UrlCase{"ipv6_zone", "http://[fe80::1%25eth0]/", std::nullopt},
        UrlCase{"ipv6_two_gaps", "http://[1::2::3]/", std::nullopt},
        UrlCase{"ipv6_too_long", "http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
        UrlCase{"bracket_in_a_name", "http://a]b/", std::nullopt},
        // not an absolute http(s) URL
        UrlCase{"no_scheme", "a.test/x", std::nullopt},
        UrlCase{"scheme_relative", "//a.test/x", std::nullopt},
        UrlCase{"one_slash", "http:/a.test/x", std::nullopt},
        UrlCase{"backslashes_after_the_scheme", "http:\\\\a.test/x", std::nullopt},
        UrlCase{"other_scheme", "ftp://a.test/", std::nullopt},
        UrlCase{"leading_space", " http://a.test/", std::nullopt},
        UrlCase{"space_in_path", "http://a.test/a b", std::nullopt},
        UrlCase{"nul_in_path", std::string("http://a.test/x\0y", 17), std::nullopt},
        UrlCase{"line_break_in_path", "http://a.test/x\r\nHost: b", std::nullopt}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

struct TextCase {
  const char* name;
  std::string text;
  std::string written;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class UrlText : public testing::TestWithParam<TextCase> {};

TEST_P(UrlText, WritesWhatWasRead) { EXPECT_EQ(url_text(std::get<Url>(read_url(GetParam().text))), GetParam().written); }

INSTANTIATE_TEST_SUITE_P(Written, UrlText,
                         testing::Values(TextCase{"default_port_left_out", "HTTPS://A.test:443", "https://a.test/"},
                                         TextCase{"other_port_kept", "http://127.0.0.1:8080/x?y", "http://127.0.0.1:8080/x?y"},
                                         TextCase{"query_given_a_path", "https://a.test?q", "https://a.test/?q"},
                                         TextCase{"ipv6", "http://[::1]:81/x", "http://[::1]:81/x"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

struct LoopbackCase {
  const char* name;
  std::string host;
  bool loopback;
};

void PrintTo(const LoopbackCase& c, std::ostream* os) { *os << c.name; }

class MayCarryToken : public testing::TestWithParam<LoopbackCase> {};

// Over plain http only to this machine, named so that no resolver reads it
// otherwise; https to any host.
TEST_P(MayCarryToken, OverPlainHttpOnlyToThisMachine) {
  EXPECT_EQ(may_carry_token(std::get<Url>(read_url("http://" + GetParam().host + "/x"))), GetParam().loopback);
  EXPECT_TRUE(may_carry_token(std::get<Url>(read_url("https://" + GetParam().host + "/x"))));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, MayCarryToken,
    testing::Values(LoopbackCase{"loopback", "127.0.0.1:8080", true}, LoopbackCase{"loopback_other", "127.4.5.6", true},
                    LoopbackCase{"localhost", "localhost", true}, LoopbackCase{"localhost_any_case", "LocalHost:81", true},
                    LoopbackCase{"ipv6_loopback", "[::1]:81", true},
                    LoopbackCase{"ipv6_loopback_written_out", "[0:0:0:0:0:0:0:1]", true},
                    LoopbackCase{"localhost_with_dot", "localhost.", false},
                    LoopbackCase{"under_localhost", "a.localhost", false},
                    LoopbackCase{"localhost_as_label", "localhost.example.test", false},
                    LoopbackCase{"short_form", "127.1", false}, LoopbackCase{"octal_form", "0177.0.0.1", false},
                    LoopbackCase{"number_form", "2130706433", false}, LoopbackCase{"octet_too_large", "127.0.0.256", false},
                    LoopbackCase{"loopback_prefix_of_a_name", "127.0.0.1.example.test", false},
                    LoopbackCase{"ipv4_mapped", "[::ffff:127.0.0.1]", false},
                    LoopbackCase{"other_address", "10.0.0.1", false}, LoopbackCase{"name", "api.example.test", false}),
    [](const testing::TestParamInfo<LoopbackCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::http
