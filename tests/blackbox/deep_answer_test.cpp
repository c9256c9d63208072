#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"

namespace velto::test {
namespace {

constexpr std::size_t million = 1'000'000;

// A valid value nested a million levels deep, arrays and objects in turn.
std::string deep_value() {
  std::string text;
  text.reserve(6 * million);
  for (std::size_t i = 0; i < million; ++i) text += i % 2 == 0 ? "[" : R"({"a":)";
  text += "1";
  for (std::size_t i = million; i-- > 0;) text += i % 2 == 0 ? "]" : "}";
  return text;
}

struct DeepCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string route;        // "METHOD target" of the deep answer
  std::string answer;       // each "{deep}" stands for the deep value
  std::string out;
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class DeepAnswer : public testing::TestWithParam<DeepCase> {};

// However deeply an answer nests, it reads as the value it is.
TEST_P(DeepAnswer, ReadsAsItsValue) {
  const DeepCase& c = GetParam();
  ScriptServer server;
  server.script("GET", "/projects", reply(200, R"([{"id":"p1","slug":"shop","name":"Shop"}])"));
  std::string answer = c.answer;
  const std::string deep = deep_value();
  for (std::size_t at; (at = answer.find("{deep}")) != std::string::npos;) answer.replace(at, 6, deep);
  std::size_t space = c.route.find(' ');
  server.script(c.route.substr(0, space), c.route.substr(space + 1), reply(200, answer));
  RunResult r = run_signed_in(server, c.arguments);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeepAnswer,
    testing::Values(
        DeepCase{"account_member", {"whoami"}, "GET /cli/whoami",
                 R"({"email":"a@b.c","name":"Ada","x":{deep}})", "Ada <a@b.c>\n"},
        DeepCase{"account_itself", {"whoami"}, "GET /cli/whoami", "{deep}", "- <->\n"},
        DeepCase{"deployment", {"status", "shop"}, "GET /projects/p1/deployment",
                 R"({"deployed_at":"x","error":{deep},"status":"live"})",
                 "Shop\n  address:   https://shop.veltohub.app\n  status:    live\n  deployed:  x\n"},
        DeepCase{"deploy_answer", {"deploy", "shop", "--no-wait"}, "POST /projects/p1/deploy",
                 R"({"deduped":{deep}})", "Deployment queued.\n"},
        DeepCase{"variables", {"env", "list", "shop"}, "GET /projects/p1/env",
                 R"({"vars":[{"key":"A","value":{deep}},{deep}]})", "A=\n-=\n"}),
    [](const testing::TestParamInfo<DeepCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::test
