// The token crosses the network only inside TLS: plain http goes to this
// machine alone. A name bound to the loopback inside the run's own
// /etc/hosts stands for a server elsewhere; nothing is looked up outside.
#include <gtest/gtest.h>

#include <string>

#include "support/http_answers.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"

namespace velto::test {
namespace {

constexpr const char* signed_in_answer = R"({"name":"Me","email":"me@example.test"})";

// A run whose /etc/hosts binds api.example.test to the loopback.
class PlainHttp : public testing::Test {
 protected:
  // A working answer is scripted for the refusal tests too: had velto connected, it would have
  // succeeded and left a record, so an empty received() shows that no request was sent.
  void SetUp() override {
    write_file(hosts.path() / "hosts", "127.0.0.1 localhost\n127.0.0.1 api.example.test\n");
    server.script("GET", "/cli/whoami", reply(200, signed_in_answer));
  }
  RunResult run(const std::string& api, Trace trace = Trace::off) {
    RunOptions options;
    options.environment = signed_in_environment(api);
    if (trace == Trace::on) options.environment["VELTO_DEBUG"] = "1";
    options.hosts_file = hosts.path() / "hosts";
    return run_velto({"whoami"}, options);
  }
  // Each host name is joined to the port of the same server, so the cases differ in how the
  // machine is named and not in where the request would land.
  std::string at(const std::string& host) const { return "http://" + host + ":" + std::to_string(server.port()); }

  TempDir hosts;
  ScriptServer server;
};

// `host` goes into the address velto is given, while `shown` is the form expected back:
// API.Example.Test is reported as api.example.test.
struct HostCase {
  const char* name;
  std::string host;
  std::string shown;  // as the message names it
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class PlainHttpBase : public PlainHttp, public testing::WithParamInterface<HostCase> {};

TEST_P(PlainHttpBase, ToAHostElsewhereIsRefusedBeforeConnecting) {
  const std::string api = at(GetParam().host);
  const std::string shown = at(GetParam().shown);
  RunResult r = run(api);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: the API address '" + shown +
                       "' uses plain http, which would send your token unencrypted. Use an https address.\n");
  EXPECT_TRUE(server.received().empty());

  // Tracing needs a run of its own, because its debug lines would break the exact comparison of
  // standard error above.
  RunResult traced = run(api, Trace::on);
  EXPECT_EQ(traced.status, 1);
  EXPECT_TRUE(server.received().empty());
  EXPECT_NE(traced.err.find("debug: GET " + shown + "/cli/whoami -> not sent, "), std::string::npos) << traced.err;
  EXPECT_NE(traced.err.find("debug: cause: plain http outside this machine"), std::string::npos) << traced.err;
  // The trace must not carry the token, even for a request that was never sent.
  EXPECT_EQ(traced.err.find("vlt_test"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Hosts, PlainHttpBase,
                         testing::Values(HostCase{"name", "api.example.test", "api.example.test"},
                                         HostCase{"name_in_capitals", "API.Example.Test", "api.example.test"},
                                         HostCase{"short_loopback_form", "127.1", "127.1"}),
                         [](const testing::TestParamInfo<HostCase>& info) { return info.param.name; });

TEST_F(PlainHttp, ToThisMachineIsSent) {
  for (const std::string& host : {std::string("127.0.0.1"), std::string("localhost")}) {
    RunResult r = run(at(host));
    EXPECT_EQ(r.status, 0) << host << ": " << r.err;
    EXPECT_EQ(r.out, "Me <me@example.test>\n") << host;
  }
  // One request for each of the two hosts, which also rules out a silent retry.
  EXPECT_EQ(server.received().size(), 2u);
}

TEST_F(PlainHttp, RedirectToAHostElsewhereIsNotFollowed) {
  // `service` is the API velto is pointed at, and the fixture's `server` plays the redirect's
  // target. One request at the first and none at the second shows that the redirect was received
  // but not followed.
  ScriptServer service;
  const std::string elsewhere = at("api.example.test");
  service.script("GET", "/cli/whoami", redirect_to(302, elsewhere + "/cli/whoami"));
  RunResult r = run(service.base_url());
  EXPECT_EQ(r.status, 1);
  // The message names the target's scheme, host and port only, without the /cli/whoami path of the
  // redirect.
  EXPECT_EQ(r.err, "error: the API redirected to '" + elsewhere +
                       "', which uses plain http and would send your request unencrypted. Use an https address.\n");
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(service.received().size(), 1u);
}

}  // namespace
}  // namespace velto::test
