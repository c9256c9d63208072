#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/http_answers.h"
#include "support/raw_server.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

// The deepest nesting velto reads: deeper answers read as no JSON.
constexpr std::size_t allowed_depth = 512;

// A valid value nested `levels` deep, arrays and objects in turn.
std::string deep_value(std::size_t levels) {
  std::string text;
  text.reserve(6 * levels);
  for (std::size_t i = 0; i < levels; ++i) text += i % 2 == 0 ? "[" : R"({"a":)";
  text += "1";
  for (std::size_t i = levels; i-- > 0;) text += i % 2 == 0 ? "]" : "}";
  return text;
}

struct DeepCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string route;        // "METHOD target" of the deep answer
  std::string answer;       // each "{deep}" stands for the deep value
  std::size_t around;       // containers of the answer around its deepest "{deep}"
  std::string out;          // while the answer nests no deeper than allowed
  std::string out_too_deep;  // when it nests a million levels deep: no JSON
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class DeepAnswer : public testing::TestWithParam<DeepCase> {
 protected:
  RunResult run_with(std::size_t levels) {
    const DeepCase& c = GetParam();
    ScriptServer server;
    server.script("GET", "/projects", reply(200, R"([{"id":"p1","slug":"shop","name":"Shop"}])"));
    std::string answer = c.answer;
    const std::string deep = deep_value(levels);
    for (std::size_t at; (at = answer.find("{deep}")) != std::string::npos;) answer.replace(at, 6, deep);
    std::size_t space = c.route.find(' ');
    server.script(c.route.substr(0, space), c.route.substr(space + 1), reply(200, answer));
    return run_signed_in(server, c.arguments);
  }
};

TEST_P(DeepAnswer, AsDeepAsAllowedReadsAsItsValue) {
  RunResult r = run_with(allowed_depth - GetParam().around);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "");
}

TEST_P(DeepAnswer, DeeperReadsAsNoJson) {
  RunResult r = run_with(1'000'000);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out_too_deep);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeepAnswer,
    testing::Values(
        DeepCase{"account_member", {"whoami"}, "GET /cli/whoami", R"({"email":"a@b.c","name":"Ada","x":{deep}})", 1,
                 "Ada <a@b.c>\n", "- <->\n"},
        DeepCase{"account_itself", {"whoami"}, "GET /cli/whoami", "{deep}", 0, "- <->\n", "- <->\n"},
        DeepCase{"deployment", {"status", "shop"}, "GET /projects/p1/deployment",
                 R"({"deployed_at":"x","error":{deep},"status":"live"})", 1,
                 "Shop\n  address:   https://shop.veltohub.app\n  status:    live\n  deployed:  x\n",
                 "Shop\n  address:   https://shop.veltohub.app\n  status:    -\n  deployed:  -\n"},
        DeepCase{"deploy_answer", {"deploy", "shop", "--no-wait"}, "POST /projects/p1/deploy",
                 R"({"deduped":{deep}})", 1, "Deployment queued.\n", "Deployment queued.\n"},
        DeepCase{"variables", {"env", "list", "shop"}, "GET /projects/p1/env",
                 R"({"vars":[{"key":"A","value":{deep}},{deep}]})", 3, "A=\n-=\n", "No variables set.\n"},
        DeepCase{"log", {"logs", "shop"}, "GET /projects/p1/logs?lines=100",
                 R"({"lines":[{"local":"t","text":"up","x":{deep}}]})", 3, "t  up\n", ""}),
    [](const testing::TestParamInfo<DeepCase>& info) { return info.param.name; });

// An answer of nothing but "[" costs neither memory nor time per level: it
// is refused at the deepest level allowed, and the rest is only counted.
TEST(DeepAnswerMemory, SixtyMebibytesOfOpeningBracketsStayBounded) {
  auto run_against = [](const std::string& body) {
    RawServer server(RawServer::Behaviour::answer_and_close, ok_answer(body.size(), body));
    RunOptions options;
    options.environment = signed_in_environment(server.base_url());
    options.measure_peak_memory = true;
    return run_velto({"whoami"}, options);
  };
  RunResult usual = run_against(R"({"email":"a@b.c","name":"Ada"})");
  RunResult deep = run_against(std::string(std::size_t{60} << 20, '['));
  EXPECT_EQ(deep.status, 0) << deep.err;
  EXPECT_EQ(deep.out, "- <->\n");
  EXPECT_EQ(deep.err, "");
  if (!program_is_windows()) {
    EXPECT_LT(deep.peak_memory_kib - usual.peak_memory_kib, 64 * 1024)
        << "usual " << usual.peak_memory_kib << " KiB, deep " << deep.peak_memory_kib << " KiB";
  }
}

}  // namespace
}  // namespace velto::test
