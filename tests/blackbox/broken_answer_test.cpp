#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/raw_server.h"
#include "support/run_velto.h"
#include "support/target.h"

namespace velto::test {
namespace {

constexpr const char* unreachable = "error: could not reach Veltohub. Check your internet connection.\n";

// Runs velto signed in against a server that gives every request `answer`.
RunResult run_against(const RawServer& server, const std::vector<std::string>& arguments) {
  RunOptions options;
  options.environment = {{"VELTO_API", server.base_url()}, {"VELTO_TOKEN", "vlt_test"}};
  return run_velto(arguments, options);
}

std::string answer_of_length(std::size_t length, const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" + body;
}

struct BrokenCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string answer;
  const char* not_under_wine = nullptr;  // why the case cannot hold for velto.exe under wine
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenAnswer : public testing::TestWithParam<BrokenCase> {};

// An answer that broke off is no empty answer: nothing is printed as if it were.
TEST_P(BrokenAnswer, IsUnreachable) {
  if (target_is_windows() && GetParam().not_under_wine != nullptr) GTEST_SKIP() << GetParam().not_under_wine;
  RawServer server(RawServer::Behaviour::answer_and_close, GetParam().answer);
  RunResult r = run_against(server, GetParam().arguments);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, unreachable);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BrokenAnswer,
    testing::Values(
        BrokenCase{"project_list_short_of_its_length", {"projects"},
                   answer_of_length(200, R"([{"id":"p1","name":"Shop","slug":"shop"},)")},
        BrokenCase{"project_list_chunks_unfinished", {"projects"},
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n[{}\r\n",
                   "wine's WinHTTP ends a chunked body whose connection closes before the last chunk as if it were "
                   "whole, and WinHTTP gives no other sign of it"},
        BrokenCase{"account_short_of_its_length", {"whoami"}, answer_of_length(90, R"({"name":"Ada"})")},
        BrokenCase{"resolution_short_of_its_length", {"env", "list", "shop"},
                   answer_of_length(200, R"([{"id":"p1","slug":"shop"}])")}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

constexpr std::size_t held_limit = std::size_t{64} << 20;

TEST(LargeAnswer, HeldWholeEndsNamingTheLimit) {
  RawServer server(RawServer::Behaviour::answer_and_close,
                   answer_of_length(held_limit + 1, std::string(held_limit + 1, ' ')));
  RunResult r = run_against(server, {"whoami"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: the answer from Veltohub is larger than 64 MiB\n");
}

TEST(LargeAnswer, StreamedProjectListHasNoSuchLimit) {
  std::string list = "[" + std::string(held_limit, ' ') + R"({"name":"Big","status":"live","slug":"big"}])";
  RawServer server(RawServer::Behaviour::answer_and_close, answer_of_length(list.size(), list));
  RunResult r = run_against(server, {"projects"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "NAME                         STATUS       TYPE       ADDRESS\n"
            "Big                          live         -          https://big.veltohub.app\n");
}

}  // namespace
}  // namespace velto::test
