// Redirects of the service's answers: a request with a body stays with the
// origin it was meant for; VELTO_DEBUG shows every request of the chain.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/http_answers.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"

namespace velto::test {
namespace {

constexpr const char* unreachable = "error: could not reach Veltohub. Check your internet connection.\n";
constexpr const char* projects = R"([{"id":"p1","slug":"shop","name":"Shop"}])";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct WriteCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string method;
  std::string target;
  int status;
  std::string out;  // when the redirect stays on the same origin
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const WriteCase write_cases[] = {
    {"variables_put_307", {"env", "set", "shop", "PASSWORD=hunter2"}, "PUT", "/projects/p1/env", 307,
     "Saved 1 variable(s).\nRun `velto deploy <project>` for the change to take effect.\n"},
    {"variables_put_308", {"env", "set", "shop", "PASSWORD=hunter2"}, "PUT", "/projects/p1/env", 308,
     "Saved 1 variable(s).\nRun `velto deploy <project>` for the change to take effect.\n"},
    {"deploy_post_307", {"deploy", "shop", "--no-wait"}, "POST", "/projects/p1/deploy", 307, "Deployment queued.\n"},
    {"deploy_post_308", {"deploy", "shop", "--no-wait"}, "POST", "/projects/p1/deploy", 308, "Deployment queued.\n"},
};

class RedirectedWrite : public testing::TestWithParam<WriteCase> {
 protected:
  void SetUp() override {
    service.script("GET", "/projects", reply(200, projects));
    service.script("GET", "/projects/p1/env", reply(200, R"({"vars":[]})"));
  }
  ScriptServer service;
};

// Neither the body nor the token reaches another origin: the run ends as
// unreachable, and the trace names the request that was not sent.
TEST_P(RedirectedWrite, ToAnotherOriginIsNotFollowed) {
  const WriteCase& c = GetParam();
  ScriptServer elsewhere;
  elsewhere.script(c.method, "/taken", reply(200, "{}"));
  service.script(c.method, c.target, redirect_to(c.status, elsewhere.base_url() + "/taken"));

  RunResult r = run_signed_in(service, c.arguments);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, unreachable);
  EXPECT_TRUE(elsewhere.received().empty());

  RunOptions options;
  options.environment = signed_in_environment(service);
  options.environment["VELTO_DEBUG"] = "1";
  RunResult traced = run_velto(c.arguments, options);
  EXPECT_EQ(traced.status, 1);
  EXPECT_TRUE(elsewhere.received().empty());
  std::vector<std::string> lines = lines_of(traced.err);
  ASSERT_GE(lines.size(), 4u) << traced.err;
  const std::size_t last = lines.size() - 1;
  EXPECT_EQ(lines[last - 3], "debug: " + c.method + " " + service.base_url() + c.target + " -> " +
                                 std::to_string(c.status));
  EXPECT_TRUE(lines[last - 2].starts_with("debug: " + c.method + " " + elsewhere.base_url() +
                                          "/taken -> not sent, "))
      << lines[last - 2];
  EXPECT_EQ(lines[last - 1] + "\n", unreachable);
  EXPECT_EQ(lines[last], "debug: cause: a redirect of a request with a body to another origin");
}

TEST_P(RedirectedWrite, OnTheSameOriginIsFollowed) {
  const WriteCase& c = GetParam();
  service.script(c.method, c.target, redirect_to(c.status, "/moved"));
  service.script(c.method, "/moved", reply(200, "{}"));

  RunResult r = run_signed_in(service, c.arguments);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.out);
  std::vector<Received> received = service.received();
  ASSERT_FALSE(received.empty());
  const Received& moved = received.back();
  EXPECT_EQ(moved.method + " " + moved.target, c.method + " /moved");
  EXPECT_EQ(moved.header("Authorization"), "Bearer vlt_test");
  EXPECT_EQ(moved.body, received[received.size() - 2].body);
  EXPECT_FALSE(moved.body.empty());
}

INSTANTIATE_TEST_SUITE_P(Writes, RedirectedWrite, testing::ValuesIn(write_cases),
                         [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// A read may still go to another origin, without the token; the trace shows
// each request of the chain, marks a success that is not JSON and says where
// the token was not sent.
TEST(RedirectedRead, TraceShowsEveryRequestOfTheChain) {
  ScriptServer service, elsewhere;
  service.script("GET", "/cli/whoami", redirect_to(302, "/here"));
  service.script("GET", "/here", redirect_to(307, elsewhere.base_url() + "/page"));
  elsewhere.script("GET", "/page", reply(200, "<html>sign in</html>", "text/html"));

  RunOptions options;
  options.environment = signed_in_environment(service);
  options.environment["VELTO_DEBUG"] = "1";
  RunResult r = run_velto({"whoami"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "- <->\n");
  std::vector<std::string> lines = lines_of(r.err);
  ASSERT_EQ(lines.size(), 4u) << r.err;
  EXPECT_EQ(lines[0], "debug: GET " + service.base_url() + "/cli/whoami -> 302");
  EXPECT_EQ(lines[1], "debug: GET " + service.base_url() + "/here -> 307");
  EXPECT_TRUE(lines[2].starts_with("debug: GET " + elsewhere.base_url() + "/page -> 200, 20 bytes, not JSON, "))
      << lines[2];
  EXPECT_EQ(lines[3], "debug: the token was not sent to " + elsewhere.base_url() + ", another origin than the API's " +
                          service.base_url());
  ASSERT_EQ(elsewhere.received().size(), 1u);
  EXPECT_FALSE(elsewhere.received()[0].has_header("Authorization"));
}

}  // namespace
}  // namespace velto::test
