/*
 * Pins down what is printed while a deployment is waited for. JSON text is read into a record, and
 * observe_deployment turns each record into text for two streams and an outcome that says whether
 * to go on. The caller owns the last status shown and hands it back at each poll, so one string
 * has to serve a whole run. The opening line, chosen from the first answer by
 * deployment_started_line, is tested apart from that loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/deployment_progress.h"
#include "text/json_declared_reader.h"

namespace velto::commands {
namespace {

DeploymentRecord record_of(const char* document) {
  return text::read_json_record<DeploymentRecord, deployment_record_members>(document);
}

struct StartedCase {
  const char* answer;
  const char* line;
};

// GoogleTest finds PrintTo by argument-dependent lookup and shows a parameter through it; without
// it the struct would appear as raw bytes, which here are just two pointers.
void PrintTo(const StartedCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.answer); }

class DeployStartedLine : public testing::TestWithParam<StartedCase> {};

TEST_P(DeployStartedLine, OnlyJsonTrueMeansDeduplicated) {
  // Text that is no JSON object still has to give an answer here: "not json" and the array around
  // an object are both expected to read as not deduplicated, so they end in the queued line.
  const auto answer = text::read_json_record<DeploymentAnswer, deployment_answer_members>(GetParam().answer);
  EXPECT_EQ(deployment_started_line(answer), GetParam().line);
}

constexpr const char* queued = "Deployment queued.\n";
constexpr const char* following = "A deployment is already in progress; following it.\n";

INSTANTIATE_TEST_SUITE_P(Answers, DeployStartedLine,
                         testing::Values(StartedCase{R"({"deduped":true})", following},
                                         StartedCase{R"({"deduped":true,"id":"d1"})", following},
                                         StartedCase{R"({"deduped":false})", queued},
                                         StartedCase{R"({"deduped":"true"})", queued},
                                         StartedCase{R"({"deduped":1})", queued},
                                         StartedCase{R"({"deduped":null})", queued},
                                         StartedCase{R"({})", queued},
                                         StartedCase{R"([{"deduped":true}])", queued},
                                         StartedCase{"not json", queued}));

// Feeds deployment records one poll at a time, as the wait does, until the
// wait ends or the records run out.
struct WaitRun {
  std::string out;
  std::string err;
  WaitOutcome outcome = WaitOutcome::waiting;
  // Includes the record that ended the wait, so deployed_at_once expects 1 although a second
  // record is there.
  std::size_t polls = 0;
};

WaitRun run_wait(const std::vector<const char*>& records, const std::string& address = "https://shop.veltohub.app") {
  WaitRun run;
  // Declared outside the loop because each poll compares its status with the one before. A fresh
  // string per poll would print "building" twice in the first sequence.
  std::string last_shown;
  for (const char* record : records) {
    DeploymentPoll poll = observe_deployment(record_of(record), last_shown, address);
    ++run.polls;
    run.out += poll.out;
    run.err += poll.err;
    run.outcome = poll.outcome;
    // Leaves before the next record is read, so nothing after a final status can add to the output
    // or the count.
    if (poll.outcome != WaitOutcome::waiting) break;
  }
  return run;
}

struct WaitCase {
  // Becomes part of the test's name, so it has to be unique in its table and made of ASCII
  // letters, digits and underscores.
  const char* name;
  std::vector<const char*> records;
  std::string out;
  std::string err;
  WaitOutcome outcome;
  std::size_t polls;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class DeployWait : public testing::TestWithParam<WaitCase> {};

TEST_P(DeployWait, ShowsEachChangeAndStopsOnAFinalStatus) {
  const WaitCase& c = GetParam();
  WaitRun run = run_wait(c.records);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.outcome, c.outcome);
  EXPECT_EQ(run.polls, c.polls);
}

// In the first sequence "building" is new and printed, the second "building" equals the last one
// shown and prints nothing, and "deployed" prints its own line and the Done line: three polls,
// three lines. A status that is missing or no string reads as "-" and follows the same rule, so
// three such records print one dash.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DeployWait,
    testing::Values(
        WaitCase{"building_twice_then_deployed",
                 {R"({"status":"building"})", R"({"status":"building"})", R"({"status":"deployed"})"},
                 "  building\n  deployed\nDone: https://shop.veltohub.app\n",
                 "",
                 WaitOutcome::deployed,
                 3},
        WaitCase{"deployed_at_once",
                 {R"({"status":"deployed"})", R"({"status":"building"})"},
                 "  deployed\nDone: https://shop.veltohub.app\n",
                 "",
                 WaitOutcome::deployed,
                 1},
        WaitCase{"status_that_comes_back_is_shown_again",
                 {R"({"status":"queued"})", R"({"status":"building"})", R"({"status":"queued"})",
                  R"({"status":"deployed"})"},
                 "  queued\n  building\n  queued\n  deployed\nDone: https://shop.veltohub.app\n",
                 "",
                 WaitOutcome::deployed,
                 4},
        WaitCase{"missing_status_reads_as_dash_once",
                 {R"({})", "null", R"({"status":7})"},
                 "  -\n",
                 "",
                 WaitOutcome::waiting,
                 3},
        WaitCase{"empty_status_never_shown",
                 {R"({"status":""})", R"({"status":""})", R"({"status":"deployed"})"},
                 "  deployed\nDone: https://shop.veltohub.app\n",
                 "",
                 WaitOutcome::deployed,
                 3},
        WaitCase{"final_words_in_other_case_are_not_final",
                 {R"({"status":"Deployed"})", R"({"status":"FAILED"})", R"({"status":"deployed "})"},
                 "  Deployed\n  FAILED\n  deployed \n",
                 "",
                 WaitOutcome::waiting,
                 3},
        WaitCase{"failed_with_error",
                 {R"({"status":"building"})", R"({"status":"failed","error":"build step exited with 2"})"},
                 "  building\n  failed\n",
                 "Deployment failed: build step exited with 2\n",
                 WaitOutcome::failed,
                 2},
        WaitCase{"failed_without_error",
                 {R"({"status":"failed"})"},
                 "  failed\n",
                 "Deployment failed: see logs with: velto logs\n",
                 WaitOutcome::failed,
                 1},
        WaitCase{"failed_with_error_that_is_no_string",
                 {R"({"status":"failed","error":{"code":3}})"},
                 "  failed\n",
                 "Deployment failed: see logs with: velto logs\n",
                 WaitOutcome::failed,
                 1},
        WaitCase{"failed_with_empty_error",
                 {R"({"status":"failed","error":""})"},
                 "  failed\n",
                 "Deployment failed: \n",
                 WaitOutcome::failed,
                 1},
        WaitCase{"error_ignored_unless_failed",
                 {R"({"status":"building","error":"ignored"})", R"({"status":"deployed","error":"x"})"},
                 "  building\n  deployed\nDone: https://shop.veltohub.app\n",
                 "",
                 WaitOutcome::deployed,
                 2}),
    [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST(DeployWait, DoneLineShowsTheGivenAddress) {
  WaitRun run = run_wait({R"({"status":"deployed"})"}, "https://-.veltohub.app");
  EXPECT_EQ(run.out, "  deployed\nDone: https://-.veltohub.app\n");
}

// Statuses are compared as sent; each stream shows them in its own form.
TEST(DeployWait, ShowsTextInTheFormOfEachStream) {
  std::string last_shown;
  // The first form applies to out and the second to err, which is why the escape byte below comes
  // out as \e while the newline in the error stays a real line break.
  const text::StreamForms forms{text::TextForm::escaped, text::TextForm::as_sent};
  auto poll = [&](const char* record) {
    return observe_deployment(record_of(record), last_shown, "https://s\x1b.veltohub.app", forms);
  };
  EXPECT_EQ(poll(R"({"status":"build\u001b[2J"})").out, "  build\\e[2J\n");
  // Holds the escape byte itself. Had the shown text "build\\e[2J" been stored, the next poll's
  // raw status would differ from it and the same line would be printed again.
  EXPECT_EQ(last_shown, "build\x1b[2J");
  EXPECT_EQ(poll(R"({"status":"build\u001b[2J"})").out, "");
  DeploymentPoll failed = poll(R"({"status":"failed","error":"a\nb"})");
  EXPECT_EQ(failed.out, "  failed\n");
  EXPECT_EQ(failed.err, "Deployment failed: a\nb\n");
  // A poll after a failed one is answered like any other; ending the wait is up to the loop that
  // calls observe_deployment, as run_wait does.
  EXPECT_EQ(poll(R"({"status":"deployed"})").out, "  deployed\nDone: https://s\\e.veltohub.app\n");
}

}  // namespace
}  // namespace velto::commands
