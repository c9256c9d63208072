/*
 * Runs velto against local servers whose answers break off or are very large, and checks its exit
 * status, its output and, in some tests, its peak memory. Broken answers come from a RawServer
 * that gives every request the same bytes, while runs that need a different answer for each route
 * use a ScriptServer. A refused answer must leave standard output empty, so that no partial result
 * is taken for a whole one. The size tests sit close to the 64 MiB limit and show which commands
 * it applies to.
 */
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

constexpr const char* unreachable = "error: could not reach Veltohub. Check your internet connection.\n";

// Runs velto signed in against a server that gives every request `answer`.
RunResult run_against(const RawServer& server, const std::vector<std::string>& arguments) {
  RunOptions options;
  options.environment = signed_in_environment(server.base_url());
  return run_velto(arguments, options);
}

struct BrokenCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string answer;
  // Null, the default, lets the case run everywhere. Otherwise this is the text shown when the
  // case is skipped.
  const char* not_under_wine = nullptr;  // why the case cannot hold for velto.exe under wine
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenAnswer : public testing::TestWithParam<BrokenCase> {};

// An answer that broke off is no empty answer: nothing is printed as if it were.
TEST_P(BrokenAnswer, IsUnreachable) {
  // Both conditions are needed: a Windows program still runs the cases that give no reason, and
  // other platforms run them all.
  if (program_is_windows() && GetParam().not_under_wine != nullptr) GTEST_SKIP() << GetParam().not_under_wine;
  RawServer server(RawServer::Behaviour::answer_and_close, GetParam().answer);
  RunResult r = run_against(server, GetParam().arguments);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, unreachable);
}

// The first argument of ok_answer is the length it declares, here more than the body holds.
// {"name":"Ada"} is 14 bytes of a declared 90: readable JSON, but still not to be printed. In the
// resolution case the broken list already contains the wanted project, and velto must not go on
// with it.
INSTANTIATE_TEST_SUITE_P(
    Answers, BrokenAnswer,
    testing::Values(
        BrokenCase{"project_list_short_of_its_length", {"projects"},
                   ok_answer(200, R"([{"id":"p1","name":"Shop","slug":"shop"},)")},
        BrokenCase{"project_list_chunks_unfinished", {"projects"},
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n[{}\r\n",
                   "wine's WinHTTP ends a chunked body whose connection closes before the last chunk as if it were "
                   "whole, and WinHTTP gives no other sign of it"},
        BrokenCase{"account_short_of_its_length", {"whoami"}, ok_answer(90, R"({"name":"Ada"})")},
        BrokenCase{"resolution_short_of_its_length", {"env", "list", "shop"},
                   ok_answer(200, R"([{"id":"p1","slug":"shop"}])")}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// 67,108,864 bytes, written out here because these tests see the program only from outside. It
// must agree with the "64 MiB" in the expected messages.
constexpr std::size_t held_limit = std::size_t{64} << 20;

TEST(LargeAnswer, HeldWholeEndsNamingTheLimit) {
  RawServer server(RawServer::Behaviour::answer_and_close, ok_answer_of_size(held_limit + 1));
  RunResult r = run_against(server, {"whoami"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: the answer from Veltohub is larger than 64 MiB\n");
}

// `projects` holds its rows until the list has ended, so its list is
// limited as a held answer is; resolution holds nothing of it and has no
// such limit.
TEST(LargeAnswer, ProjectListLargerThanTheLimitEndsNamingIt) {
  // Spaces between JSON values are allowed, so this is a valid list of a single project. It is
  // refused for the bytes that arrived, not for the number or size of its rows.
  std::string list = "[" + std::string(held_limit, ' ') + R"({"name":"Big","status":"live","slug":"big"}])";
  RawServer server(RawServer::Behaviour::answer_and_close, ok_answer(list.size(), list));
  RunResult r = run_against(server, {"projects"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: the answer from Veltohub is larger than 64 MiB\n");
}

TEST(LargeAnswer, ResolutionReadsAListOfAnySize) {
  // The match stands after all the padding, so finding p1 proves that the list was read beyond the
  // limit. The second route then supplies the status that is printed.
  std::string list = "[" + std::string(held_limit, ' ') + R"({"id":"p1","name":"Big","slug":"big"}])";
  ScriptServer server;
  server.script("GET", "/projects", reply(200, list));
  server.script("GET", "/projects/p1/deployment", reply(200, R"({"status":"live","deployed_at":"x"})"));
  RunResult r = run_signed_in(server, {"status", "big"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Big\n  address:   https://big.veltohub.app\n  status:    live\n  deployed:  x\n");
}

// A log window of `lines` lines whose texts together take about `bytes`.
std::string log_window_answer(std::size_t lines, std::size_t bytes) {
  // `lines` must not be zero. The division rounds down, so the texts together can fall short of
  // `bytes` by up to `lines` - 1.
  const std::string text(bytes / lines, 'x');
  std::string answer = R"({"lines":[)";
  // The JSON around each text takes about 35 bytes, so 64 a line is enough to build the answer
  // without moving it.
  answer.reserve(bytes + lines * 64);
  for (std::size_t i = 0; i < lines; ++i) {
    if (i > 0) answer += ',';
    answer += R"({"ts":")" + std::to_string(i) + R"(","local":"t","text":")" + text + R"("})";
  }
  return answer + "]}";
}

RunResult run_logs(const std::string& answer) {
  ScriptServer server;
  server.script("GET", "/projects", reply(200, R"([{"id":"p1","slug":"shop","name":"Shop"}])"));
  // The count in this target must match the --lines argument below, or the request finds no
  // scripted answer.
  server.script("GET", "/projects/p1/logs?lines=1000", reply(200, answer));
  RunOptions options;
  options.environment = signed_in_environment(server);
  options.measure_peak_memory = true;
  return run_velto({"logs", "shop", "--lines", "1000"}, options);
}

TEST(LargeAnswer, LogWindowIsHeldWithinTheLimit) {
  // The extra 1000 makes up for the rounding: each text is 67,109 bytes, together 67,109,000,
  // which is just over the limit even without the JSON around them.
  RunResult r = run_logs(log_window_answer(1000, held_limit + 1000));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: the answer from Veltohub is larger than 64 MiB\n");
}

// What is printed of a window is not built up a second time before it goes out.
TEST(LargeAnswer, LogWindowIsHeldOnce) {
  const std::size_t body = std::size_t{60} << 20;
  // One byte of text per line gives the memory the program needs anyway, which is subtracted
  // below.
  RunResult small = run_logs(log_window_answer(1000, 1000));
  RunResult large = run_logs(log_window_answer(1000, body));
  EXPECT_EQ(large.status, 0) << large.err;
  // Each printed line adds 4 bytes to its text: "t", two spaces and the newline. With texts of
  // 62,914 bytes that makes 62,918,000 in all.
  EXPECT_EQ(large.out.size(), 1000 * (body / 1000 + 4));
  if (!program_is_windows()) {
    const long body_kib = static_cast<long>(body >> 10);
    // The body is 61,440 KiB and a quarter more is allowed, 76,800 KiB. A second full copy would
    // take about 122,880 KiB and fail.
    EXPECT_LT(large.peak_memory_kib - small.peak_memory_kib, body_kib + body_kib / 4)
        << "small " << small.peak_memory_kib << " KiB, large " << large.peak_memory_kib << " KiB";
  }
}

}  // namespace
}  // namespace velto::test
