// A redirect's "Location" that holds user information, or an authority that
// readers could take in more than one way, is never followed: the server it
// might name gets nothing, and the run ends as refused_unreachable, whatever HTTP
// library does the sending.
#include <gtest/gtest.h>

#include <string>

#include "support/http_answers.h"
#include "support/replaced.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"

namespace velto::test {
namespace {

constexpr const char* refused_unreachable = "error: could not reach Veltohub. Check your internet connection.\n";

struct LocationCase {
  const char* name;
  std::string location;  // "{first}": the service's port, "{other}": the other server's
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

std::string with_ports(const std::string& text, int first, int other) {
  return replaced(replaced(text, "{first}", std::to_string(first)), "{other}", std::to_string(other));
}

const LocationCase location_cases[] = {
    {"user_then_other_then_first", "http://u@127.0.0.1:{other}@127.0.0.1:{first}/cli/whoami"},
    {"password_then_other_then_first", "http://a:b@127.0.0.1:{other}@127.0.0.1:{first}/cli/whoami"},
    {"empty_user_then_other", "http://@127.0.0.1:{other}@127.0.0.1:{first}/cli/whoami"},
    {"address_as_user", "http://127.0.0.1@127.0.0.1:{other}@127.0.0.1:{first}/cli/whoami"},
    {"scheme_in_capitals", "HTTP://u@127.0.0.1:{other}@127.0.0.1:{first}/cli/whoami"},
    {"scheme_relative", "//u@127.0.0.1:{other}@127.0.0.1:{first}/cli/whoami"},
    {"one_user_to_other", "http://u@127.0.0.1:{other}/cli/whoami"},
    {"one_password_to_first", "http://u:p@127.0.0.1:{first}/cli/whoami"},
    {"backslash_before_at", "http://127.0.0.1:{other}\\@127.0.0.1:{first}/cli/whoami"},
    {"backslash_after_port", "http://127.0.0.1:{first}\\@127.0.0.1:{other}/cli/whoami"},
    {"backslash_as_scheme_relative", "/\\127.0.0.1:{other}/cli/whoami"},
    {"backslashes_after_scheme", "http:\\\\127.0.0.1:{other}/cli/whoami"},
    {"percent_escapes_in_host", "http://%31%32%37.0.0.1:{other}/cli/whoami"},
    {"space_in_authority", "http://127.0.0.1:{other} @127.0.0.1:{first}/cli/whoami"},
    {"tab_in_authority", "http://127.0.0.1:{other}\t@127.0.0.1:{first}/cli/whoami"},
    {"two_ports", "http://127.0.0.1:{other}:{first}/cli/whoami"},
    {"brackets_around_ipv4", "http://[127.0.0.1]:{other}/cli/whoami"},
    {"empty_host", "http://:{other}/cli/whoami"},
};

class RedirectLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(RedirectLocation, ThatCouldLeadElsewhereIsNotFollowed) {
  ScriptServer service, other;
  const std::string location = with_ports(GetParam().location, service.port(), other.port());
  service.script("GET", "/cli/whoami", redirect_to(302, location));
  other.script("GET", "/cli/whoami", reply(200, R"({"name":"Taken","email":"taken"})"));

  RunResult r = run_signed_in(service, {"whoami"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, refused_unreachable);
  EXPECT_TRUE(other.received().empty()) << "the other server was asked";
  EXPECT_EQ(service.received().size(), 1u) << "the service was asked again";

  RunOptions options;
  options.environment = signed_in_environment(service);
  options.environment["VELTO_DEBUG"] = "1";
  RunResult traced = run_velto({"whoami"}, options);
  EXPECT_EQ(traced.status, 1);
  EXPECT_TRUE(other.received().empty());
  EXPECT_NE(traced.err.find(" -> not sent, "), std::string::npos) << traced.err;
  EXPECT_NE(traced.err.find("debug: cause: a redirect to "), std::string::npos) << traced.err;
  EXPECT_EQ(traced.err.find("vlt_test"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Forms, RedirectLocation, testing::ValuesIn(location_cases),
                         [](const testing::TestParamInfo<LocationCase>& info) { return info.param.name; });

class BaseWithUserInformation : public testing::TestWithParam<const char*> {};

// User information is never sent, so a base URL that holds it is refused
// too; the trace never shows its password, whatever characters it holds.
TEST_P(BaseWithUserInformation, IsRefusedAndItsPasswordNeverShown) {
  ScriptServer service;
  service.script("GET", "/cli/whoami", reply(200, R"({"name":"Me","email":"me"})"));
  RunOptions options;
  options.environment = signed_in_environment("http://" + std::string(GetParam()) + "@127.0.0.1:" +
                                              std::to_string(service.port()));
  options.environment["VELTO_DEBUG"] = "1";
  RunResult traced = run_velto({"whoami"}, options);
  EXPECT_EQ(traced.status, 1);
  EXPECT_NE(traced.err.find(refused_unreachable), std::string::npos) << traced.err;
  EXPECT_EQ(traced.err.find("cret"), std::string::npos) << traced.err;
  EXPECT_EQ(traced.err.find("vlt_test"), std::string::npos);
  EXPECT_TRUE(service.received().empty());
}

INSTANTIATE_TEST_SUITE_P(Passwords, BaseWithUserInformation,
                         testing::Values("me:secret", "me", "me:se/cret", "me:se?cret", "me:se#cret", "me:se@cret",
                                         "me:se\\cret"));

}  // namespace
}  // namespace velto::test
