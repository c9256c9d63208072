#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/http_answers.h"
#include "support/raw_server.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

// The peak measured is velto's own: not under wine, and not under
// AddressSanitizer, whose quarantine keeps freed memory a while.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// Answers just under the cap on a held answer, shaped to cost the most
// per byte when a reader keeps more than its command shows. Where no peak
// is measured, a sanitized velto reads an eighth of that: still thousands
// of pieces, where the whole took it long enough to near the request's
// time limit on a busy machine.
constexpr std::size_t answer_bytes = (std::size_t{63} << 20) / (sanitized ? 8 : 1);
// What such a run may cost beyond the same command on a small answer.
constexpr long most_extra_kib = 100 * 1024;

bool peak_is_measured() { return !program_is_windows() && !sanitized; }

// `unit` `times` times over, built in blocks: the test code is compiled
// without optimisation, and tens of millions of small appends take seconds.
std::string repeated(const std::string& unit, std::size_t times) {
  constexpr std::size_t block_units = 4096;
  std::string block;
  for (std::size_t i = 0; i < std::min(times, block_units); ++i) block += unit;
  std::string text;
  text.reserve(unit.size() * times);
  for (; times >= block_units; times -= block_units) text += block;
  return text + block.substr(0, unit.size() * times);
}

// `element` repeated, comma-separated, to about answer_bytes inside
// `before` and `after`. A row holds only this description: the text is
// made in the test that sends it, not once per test program at its start.
struct RepeatedList {
  std::string before;
  std::string element;
  std::string after;

  // The fewest elements that bring the text from `before` to answer_bytes.
  std::size_t count() const {
    const std::size_t first = before.size() + element.size();
    if (first >= answer_bytes) return 1;
    const std::size_t next = element.size() + 1;
    return 1 + (answer_bytes - first + next - 1) / next;
  }

  std::string text() const { return before + element + repeated("," + element, count() - 1) + after; }
};

RepeatedList repeated_list(std::string before, std::string element, std::string after) {
  return {std::move(before), std::move(element), std::move(after)};
}

// A text a case expects of the large answer's run (what it prints, what
// it writes back): given, or made from the answer where it would be as
// large as that.
struct AnswerText {
  AnswerText() = default;
  AnswerText(const char* text) : text(text) {}
  AnswerText(std::string text) : text(std::move(text)) {}
  AnswerText(std::string (*made)(const RepeatedList&)) : made(made) {}

  std::string of(const RepeatedList& answer) const { return made != nullptr ? made(answer) : text; }

  std::string text;
  std::string (*made)(const RepeatedList&) = nullptr;
};

struct MemoryCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string route;  // "METHOD target" of the large answer
  int status;
  std::string small;  // the same answer, small
  RepeatedList large;
  AnswerText out;
  std::string err;
  // A change written back: "METHOD target", answered with {}, and the body
  // it must carry after the large answer.
  std::string write = {};
  AnswerText written = {};
  long most_extra = most_extra_kib;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

void script_route(ScriptServer& server, const std::string& route, Reply answer) {
  std::size_t space = route.find(' ');
  server.script(route.substr(0, space), route.substr(space + 1), std::move(answer));
}

class LargeAnswerMemory : public testing::TestWithParam<MemoryCase> {
 protected:
  // The run, and the body of the change it wrote back, if any.
  std::pair<RunResult, std::string> run_with(std::string answer) {
    const MemoryCase& c = GetParam();
    ScriptServer server;
    server.script("GET", "/projects", reply(200, R"([{"id":"p1","slug":"shop","name":"Shop"}])"));
    script_route(server, c.route, reply(c.status, std::move(answer)));
    if (!c.write.empty()) script_route(server, c.write, reply(200, "{}"));
    RunOptions options;
    options.environment = signed_in_environment(server);
    options.measure_peak_memory = true;
    RunResult result = run_velto(c.arguments, options);
    std::string written;
    for (const Received& request : server.received()) {
      if (request.method + " " + request.target == c.write) written = request.body;
    }
    return {std::move(result), std::move(written)};
  }
};

TEST_P(LargeAnswerMemory, CostsLittleMoreThanASmallOne) {
  const MemoryCase& c = GetParam();
  RunResult usual = run_with(c.small).first;
  auto [large, written] = run_with(c.large.text());
  EXPECT_EQ(large.out, c.out.of(c.large));
  EXPECT_EQ(large.err, c.err);
  const std::string expected_written = c.written.of(c.large);
  EXPECT_TRUE(written == expected_written) << written.size() << " bytes written, " << expected_written.size()
                                           << " expected";
  if (peak_is_measured()) {
    EXPECT_LT(large.peak_memory_kib - usual.peak_memory_kib, c.most_extra)
        << "usual " << usual.peak_memory_kib << " KiB, large " << large.peak_memory_kib << " KiB";
  }
}

// The last lines of a log window of tiny lines, as many as the window shows.
std::string last_log_lines(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "t  x\n";
  return out;
}

// What `env list` prints of the many tiny variables.
std::string listed_variables(const RepeatedList& variables) { return repeated("A=1\n", variables.count()); }

const RepeatedList many_variables = repeated_list(R"({"vars":[)", R"({"key":"A","value":"1"})", "]}");

// The many tiny variables with B=2 after them, as `env set shop B=2` writes them back.
std::string variables_and_b(const RepeatedList& variables) {
  const std::string text = variables.text();
  return text.substr(0, text.size() - 2) + R"(,{"key":"B","value":"2"}]})";
}

// The answer as it came, as `env unset` of a name it lacks writes it back.
std::string the_answer(const RepeatedList& answer) { return answer.text(); }

const std::string later_in_the_run = "Run `velto deploy <project>` for the change to take effect.\n";

INSTANTIATE_TEST_SUITE_P(
    Shapes, LargeAnswerMemory,
    testing::Values(
        MemoryCase{"account_of_empty_objects", {"whoami"}, "GET /cli/whoami", 200, "[{}]",
                   repeated_list("[", "{}", "]"), "- <->\n", ""},
        // Nothing of it is held but its "error", read as it arrives.
        MemoryCase{"error_body_of_empty_objects", {"whoami"}, "GET /cli/whoami", 500, "[{}]",
                   repeated_list("[", "{}", "]"), "", "error: request failed (HTTP 500)\n", "", "", 8 * 1024},
        MemoryCase{"error_body_of_tiny_members", {"whoami"}, "GET /cli/whoami", 500, R"({"error":"down"})",
                   repeated_list("{", R"("a":0)", R"(,"error":"down"})"), "", "error: down (HTTP 500)\n", "", "",
                   8 * 1024},
        MemoryCase{"deployment_of_tiny_members", {"status", "shop"}, "GET /projects/p1/deployment", 200,
                   R"({"status":"live"})", repeated_list("{", R"("a":0)", R"(,"status":"live"})"),
                   "Shop\n  address:   https://shop.veltohub.app\n  status:    live\n  deployed:  -\n", ""},
        MemoryCase{"log_of_tiny_lines", {"logs", "shop"}, "GET /projects/p1/logs?lines=100", 200,
                   R"({"lines":[{"local":"t","text":"x"}]})",
                   repeated_list(R"({"lines":[)", R"({"local":"t","text":"x"})", "]}"), last_log_lines(100), ""},
        MemoryCase{"variables_tiny", {"env", "list", "shop"}, "GET /projects/p1/env", 200,
                   R"({"vars":[{"key":"A","value":"1"}]})", many_variables, listed_variables, ""},
        // The whole list is written back, so it is held: once, as the text to send.
        MemoryCase{"variables_tiny_set", {"env", "set", "shop", "B=2"}, "GET /projects/p1/env", 200,
                   R"({"vars":[{"key":"A","value":"1"}]})", many_variables, "Saved 1 variable(s).\n" + later_in_the_run,
                   "", "PUT /projects/p1/env", variables_and_b},
        MemoryCase{"variables_tiny_unset", {"env", "unset", "shop", "B"}, "GET /projects/p1/env", 200,
                   R"({"vars":[{"key":"A","value":"1"}]})", many_variables, "Removed.\n" + later_in_the_run, "",
                   "PUT /projects/p1/env", the_answer}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

// A project list that never ends: `projects` holds its rows, so it stops
// at the cap on a held answer with its message, its memory bounded by it.
TEST(EndlessProjectList, EndsNamingTheLimitWithBoundedMemory) {
  // 63 MiB of rows and 2 of spaces: past the cap whatever the answers'
  // size above. A sanitized velto gets rows of long names, which cost it
  // far less per byte than tiny rows (a name is kept to its shown width
  // either way), so that it reaches the cap well inside the request's
  // time limit on a busy machine.
  const std::string name = sanitized ? std::string(4000, 'n') : "n";
  const std::string row = R"({"name":")" + name + R"(","status":"s","type":"t","slug":"x"})";
  constexpr std::size_t rows_bytes = std::size_t{63} << 20;
  std::string rows = "[" + row + repeated("," + row, rows_bytes / (row.size() + 1));
  rows += std::string(std::size_t{2} << 20, ' ');
  RawServer server(RawServer::Behaviour::answer_and_hold, ok_answer(std::size_t{1} << 40, rows));
  RunOptions options;
  options.environment = signed_in_environment(server.base_url());
  options.measure_peak_memory = true;
  RunResult r = run_velto({"projects"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: the answer from Veltohub is larger than 64 MiB\n");
  if (peak_is_measured()) {
    EXPECT_LT(r.peak_memory_kib, most_extra_kib) << r.peak_memory_kib << " KiB";
  }
}

}  // namespace
}  // namespace velto::test
