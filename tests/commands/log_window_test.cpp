/*
 * Tests the path of a log response from JSON text to printed lines. A LogResponseReader takes
 * events from a push parser and keeps the last lines that fit its window; show_log_response then
 * prints a message, the lines or both. When following, first_new_line looks for the last line
 * printed before, and the lines behind it are the new ones. That last line is held by the caller
 * and updated on each call, so successive polls have to share it. A second reading through a
 * parsed tree serves as the reference for the streamed one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "text/json_push_parser.h"
#include "commands/log_response_reader.h"
#include "commands/log_window.h"
#include "support/log_reference.h"

namespace velto::commands {
namespace {

// `body` read as one log response, as `logs` reads what arrives: an empty
// response when it is not one valid document.
LogResponse read_log_response(std::string_view body, std::size_t window = most_log_lines,
                              std::size_t piece_size = std::string_view::npos) {
  // Declared before the parser, which is built on it, so that it is destroyed after the parser.
  LogResponseReader reader(window);
  text::JsonPushParser parser(reader);
  // With the default npos the first substr takes the whole body and at becomes the largest size_t,
  // which ends the loop. With a size of 3, a body of 7 bytes goes in as 3, 3 and 1. A size of 0
  // would never advance.
  for (std::size_t at = 0; at < body.size(); at += piece_size) parser.feed(body.substr(at, piece_size));
  // Validity is known only at the end, so lines already collected are dropped when the text breaks
  // off or has something after the document.
  if (!parser.finish()) return {};
  return reader.take();
}

// What show_log_response writes, as one text.
std::string shown(const LogResponse& response, LogMode mode, std::optional<LastLogLine>& last,
                  text::TextForm form = text::TextForm::as_sent) {
  std::string out;
  // The text arrives through the callback in pieces, whose number is not tested, just what they
  // join to. last is both read and updated by the call.
  show_log_response(response, mode, last, [&out](std::string_view piece) { out.append(piece); }, form);
  return out;
}

struct WindowCase {
  std::uint32_t lines;
  std::uint32_t window;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << "lines=" << c.lines; }

class LogsWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(LogsWindow, KeptWithinTwentyAndAThousand) { EXPECT_EQ(log_window(GetParam().lines), GetParam().window); }

// Covers both limits and their neighbours: 19 is raised to 20 while 21 stays, and 999 stays while
// 1001 is lowered to 1000. The last count is the largest 32-bit value, which must not wrap.
INSTANTIATE_TEST_SUITE_P(Counts, LogsWindow,
                         testing::Values(WindowCase{0, 20}, WindowCase{5, 20}, WindowCase{19, 20},
                                         WindowCase{20, 20}, WindowCase{21, 21}, WindowCase{100, 100},
                                         WindowCase{999, 999}, WindowCase{1000, 1000},
                                         WindowCase{1001, 1000}, WindowCase{5000, 1000},
                                         WindowCase{4294967295u, 1000}));

// The arguments are ts, text, local, but LogLine is filled as ts, local, text. local comes last
// here so that it can be left out, as first_new_line does not compare it.
LogLine line(const char* ts, const char* text, const char* local = "12:00:00") { return {ts, local, text}; }

struct StartCase {
  const char* name;
  std::vector<LogLine> lines;
  std::optional<LastLogLine> last;
  // Index of the first line to print. It equals the number of lines when none is new, and is 0
  // when the last line is not found.
  std::size_t start;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class LogsFirstNewLine : public testing::TestWithParam<StartCase> {};

TEST_P(LogsFirstNewLine, StartsAfterTheLastLinePrinted) {
  EXPECT_EQ(first_new_line(GetParam().lines, GetParam().last), GetParam().start);
}

// Each ts is its index plus one, so a state of "3" is found at index 2 and printing starts at 3.
const std::vector<LogLine> five = {line("1", "a"), line("2", "b"), line("3", "c"), line("4", "d"), line("5", "e")};

// The last match counts, not the first. In x, y, x, z with the state at x, the matches are at 0
// and 2, so the start is 3; taking the first would give 1 and print y and x again. ts and text
// both have to match, because several lines can share a ts and a text can recur later.
INSTANTIATE_TEST_SUITE_P(
    Windows, LogsFirstNewLine,
    testing::Values(
        StartCase{"no_state_starts_at_first", five, std::nullopt, 0},
        StartCase{"empty_list_without_state", {}, std::nullopt, 0},
        StartCase{"empty_list_with_state", {}, LastLogLine{"1", "a"}, 0},
        StartCase{"state_first_line", five, LastLogLine{"1", "a"}, 1},
        StartCase{"state_at_position_three", five, LastLogLine{"3", "c"}, 3},
        StartCase{"state_is_final_line_nothing_new", five, LastLogLine{"5", "e"}, 5},
        StartCase{"not_in_window_shows_all", five, LastLogLine{"0", "z"}, 0},
        StartCase{"repeated_line_starts_after_last_occurrence",
                  {line("1", "x"), line("2", "y"), line("1", "x"), line("3", "z")},
                  LastLogLine{"1", "x"},
                  3},
        StartCase{"same_ts_other_text_is_another_line",
                  {line("7", "first"), line("7", "second"), line("8", "third")},
                  LastLogLine{"7", "second"},
                  2},
        StartCase{"same_ts_unknown_text_not_found",
                  {line("7", "first"), line("8", "third")},
                  LastLogLine{"7", "other"},
                  0},
        StartCase{"same_text_other_ts_not_found",
                  {line("7", "first"), line("8", "third")},
                  LastLogLine{"9", "first"},
                  0},
        StartCase{"local_is_ignored",
                  {line("1", "a", "09:00"), line("2", "b", "local differs")},
                  LastLogLine{"2", "b"},
                  2},
        StartCase{"dash_members_compare_as_text",
                  {line("-", "-"), line("2", "b")},
                  LastLogLine{"-", "-"},
                  1}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(LogsReadLines, MissingOrNonStringMembersReadAsDash) {
  std::vector<LogLine> lines = read_log_response(
      R"({"lines":[{"ts":"1","local":"L","text":"T"},{"ts":2,"text":null},"plain",{"local":"x"}]})").lines;
  // An ASSERT, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].ts + lines[0].local + lines[0].text, "1LT");
  EXPECT_EQ(lines[1].ts + lines[1].local + lines[1].text, "---");
  // The bare string "plain" is no object, yet it keeps its place as a line made of three dashes.
  EXPECT_EQ(lines[2].ts + lines[2].local + lines[2].text, "---");
  EXPECT_EQ(lines[3].ts + lines[3].local + lines[3].text, "-x-");
}

struct RingCase {
  const char* name;
  const char* response;
  // The largest number of lines kept, given straight to the reader without the limits of
  // log_window.
  std::size_t window;
  std::string texts;  // of the lines kept, in order
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class LogsReadWindow : public testing::TestWithParam<RingCase> {};

// A longer list than the window keeps its last lines, oldest first; whole,
// in pieces of three bytes and byte by byte.
TEST_P(LogsReadWindow, KeepsTheLastLinesInOrder) {
  const RingCase& c = GetParam();
  for (std::size_t piece_size : {std::string_view::npos, std::size_t{3}, std::size_t{1}}) {
    std::string texts;
    // The loop's reference to the member lines keeps the temporary response alive until the loop
    // ends.
    for (const LogLine& line : read_log_response(c.response, c.window, piece_size).lines) texts += line.text;
    EXPECT_EQ(texts, c.texts) << "in pieces of " << piece_size;
  }
}

// With seven lines and a window of 3, "a" to "d" fall out and "efg" remains. With four, "d" pushes
// out "a" and the result has to begin at "b". Entries that are no objects take up room as well: of
// a, 1, c, [] a window of 2 keeps c and a dash. A second "lines" member clears the first, so "c"
// is expected and not "bc".
INSTANTIATE_TEST_SUITE_P(
    Lists, LogsReadWindow,
    testing::Values(
        RingCase{"shorter_than_the_window", R"({"lines":[{"text":"a"},{"text":"b"}]})", 3, "ab"},
        RingCase{"as_long_as_the_window", R"({"lines":[{"text":"a"},{"text":"b"},{"text":"c"}]})", 3, "abc"},
        RingCase{"one_longer", R"({"lines":[{"text":"a"},{"text":"b"},{"text":"c"},{"text":"d"}]})", 3, "bcd"},
        RingCase{"many_longer", R"({"lines":[{"text":"a"},{"text":"b"},{"text":"c"},{"text":"d"},{"text":"e"},)"
                                R"({"text":"f"},{"text":"g"}]})",
                 3, "efg"},
        RingCase{"lines_that_are_no_objects_count", R"({"lines":[{"text":"a"},1,{"text":"c"},[]]})", 2, "c-"},
        RingCase{"later_lines_start_afresh", R"({"lines":[{"text":"a"},{"text":"b"}],"lines":[{"text":"c"}]})", 2,
                 "c"},
        RingCase{"window_of_one", R"({"lines":[{"text":"a"},{"text":"b"}]})", 1, "b"}),
    [](const testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

using test::describe;
using test::read_from_tree;

class LogsStreamedReading : public testing::TestWithParam<const char*> {};

TEST_P(LogsStreamedReading, AgreesWithTheParsedDocument) {
  // describe makes one comparable value of each response, so this checks the two ways of reading
  // against each other and not against a written expectation.
  EXPECT_EQ(describe(read_log_response(GetParam())), describe(read_from_tree(api::parse_json_document(GetParam()))));
}

// Mostly repeated members, nested look-alikes and values of the wrong type, where a reader working
// on events could lose its place. The tests are named by position, since the documents hold
// characters a test name cannot have; a document inserted in the middle therefore renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Documents, LogsStreamedReading,
    testing::Values(
        R"({"available":true,"lines":[{"ts":"1","local":"a","text":"x"}]})",
        R"({"lines":[{"ts":"1","text":"a"}],"lines":[{"ts":"2","text":"b"}]})",
        R"({"lines":[{"ts":"1","text":"a"}],"lines":null})",
        R"({"lines":[{"ts":"1","text":"a"}],"lines":"again"})",
        R"({"available":false,"available":true,"message":"m"})",
        R"({"available":true,"available":false})",
        R"({"available":false,"message":"m","message":7})",
        R"({"available":{"x":false},"message":["m"]})",
        R"({"lines":[{"ts":"1","ts":"2","text":{"ts":"9"},"local":["t"]}]})",
        R"({"lines":[{"ts":"1","text":"a","ts":null}]})",
        R"({"lines":[{"ts":"1"},["x"],{"text":"2"},[{"ts":"y"}]]})",
        R"({"lines":[[{"ts":"1"}],{"nested":{"lines":[{"ts":"x"}]},"ts":"2"},3,true,null]})",
        R"({"other":{"lines":[{"ts":"x"}],"available":false},"lines":[]})",
        R"({"other":[{"available":false}],"message":"m"})",
        R"({"lines":[{"ts":"caf\u00e9 \ud83d\ude00","text":"a\"b"}]})",
        R"([{"available":false,"lines":[{"ts":"1"}]}])",
        R"("lines")", "null", "{}", "[]",
        R"({"lines":[{"ts":"1","text":"a"}]} trailing)",
        R"({"available":false,"lines":[{"ts":"1")"),
    [](const testing::TestParamInfo<const char*>& info) { return std::to_string(info.index); });

struct ResponseCase {
  const char* name;
  const char* response;
  // Decides what follows an unavailable log: once ends after the message, follow goes on to the
  // lines.
  LogMode mode;
  std::string out;
};

void PrintTo(const ResponseCase& c, std::ostream* os) { *os << c.name; }

class LogsResponse : public testing::TestWithParam<ResponseCase> {};

TEST_P(LogsResponse, FirstResponseOfARun) {
  // Empty, so no line counts as printed before and each one in the response is new.
  std::optional<LastLogLine> last;
  EXPECT_EQ(shown(read_log_response(GetParam().response), GetParam().mode, last), GetParam().out);
}

// The message depends on "available" being JSON false. The text "false", the number 0 and a
// missing member all leave it out, and the lines are printed as usual. When it is false but the
// message is missing or no string, "No logs yet." takes its place. A printed line is local, two
// spaces and text, so the text "  a  b  " after "t" gives four spaces in a row.
INSTANTIATE_TEST_SUITE_P(
    Responses, LogsResponse,
    testing::Values(
        ResponseCase{"lines", R"({"available":true,"lines":[{"ts":"1","local":"10:00","text":"up"},{"ts":"2","local":"10:01","text":"ok"}]})",
                     LogMode::once, "10:00  up\n10:01  ok\n"},
        ResponseCase{"line_without_local", R"({"lines":[{"ts":"1","text":"up"}]})", LogMode::once, "-  up\n"},
        ResponseCase{"text_kept_as_is", R"({"lines":[{"ts":"1","local":"t","text":"  a  b  "}]})", LogMode::once,
                     "t    a  b  \n"},
        ResponseCase{"unavailable_with_message_ends_without_lines",
                     R"({"available":false,"message":"Logs are off.","lines":[{"ts":"1","local":"t","text":"x"}]})",
                     LogMode::once, "Logs are off.\n"},
        ResponseCase{"unavailable_without_message", R"({"available":false,"lines":[{"ts":"1","local":"t","text":"x"}]})",
                     LogMode::once, "No logs yet.\n"},
        ResponseCase{"unavailable_message_not_string", R"({"available":false,"message":3})", LogMode::once,
                     "No logs yet.\n"},
        ResponseCase{"unavailable_when_following_goes_on_to_lines",
                     R"({"available":false,"message":"Waking up.","lines":[{"ts":"1","local":"t","text":"x"}]})",
                     LogMode::follow, "Waking up.\nt  x\n"},
        ResponseCase{"available_not_boolean_shows_no_message",
                     R"({"available":"false","message":"hidden","lines":[{"ts":"1","local":"t","text":"x"}]})",
                     LogMode::once, "t  x\n"},
        ResponseCase{"available_zero_shows_no_message", R"({"available":0,"message":"hidden"})", LogMode::once, ""},
        ResponseCase{"available_true_shows_no_message", R"({"available":true,"message":"hidden"})", LogMode::once, ""},
        ResponseCase{"lines_missing", R"({"available":true})", LogMode::once, ""},
        ResponseCase{"lines_not_array", R"({"lines":{"ts":"1","local":"t","text":"x"}})", LogMode::once, ""},
        ResponseCase{"body_not_json", "null", LogMode::follow, ""},
        ResponseCase{"response_is_array", R"([{"ts":"1","local":"t","text":"x"}])", LogMode::once, ""}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

// Successive polls of one followed run.
TEST(LogsFollow, PrintsOnlyWhatIsNewFromPollToPoll) {
  // Shared by all the polls below through the lambda's reference capture, so each expectation
  // depends on the calls before it and their order cannot be changed.
  std::optional<LastLogLine> last;
  auto poll = [&](const char* response) {
    return shown(read_log_response(response), LogMode::follow, last);
  };
  EXPECT_EQ(poll(R"({"lines":[{"ts":"1","local":"a","text":"one"},{"ts":"2","local":"b","text":"two"}]})"),
            "a  one\nb  two\n");
  // Nothing new.
  EXPECT_EQ(poll(R"({"lines":[{"ts":"1","local":"a","text":"one"},{"ts":"2","local":"b","text":"two"}]})"), "");
  // An empty list keeps the state.
  EXPECT_EQ(poll(R"({"lines":[]})"), "");
  // A body that is no object reads as a response without lines, and the state has to survive it as
  // well; the next poll relies on "two" still being the last line.
  EXPECT_EQ(poll("null"), "");
  // Window moved on: the old final line is in the middle now.
  EXPECT_EQ(poll(R"({"lines":[{"ts":"2","local":"b2","text":"two"},{"ts":"3","local":"c","text":"three"}]})"),
            "c  three\n");
  // An unavailable log still moves the state with its lines.
  EXPECT_EQ(poll(R"({"available":false,"lines":[{"ts":"3","local":"c","text":"three"},{"ts":"4","local":"d","text":"four"}]})"),
            "No logs yet.\nd  four\n");
  // The final line is no longer there: everything again, with no gap marker.
  EXPECT_EQ(poll(R"({"lines":[{"ts":"9","local":"x","text":"nine"},{"ts":"10","local":"y","text":"ten"}]})"),
            "x  nine\ny  ten\n");
  // The state follows the last response's final line, although the line it held before was not
  // found there.
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->ts, "10");
  EXPECT_EQ(last->text, "ten");
}

TEST(LogsFollow, StateBecomesFinalLineEvenWhenNothingWasPrinted) {
  // Matches the second of the two lines below, so the start is 2, the end of the list, and nothing
  // is left to print.
  std::optional<LastLogLine> last = LastLogLine{"5", "e"};
  std::string out = shown(
      read_log_response(R"({"lines":[{"ts":"4","local":"l","text":"d"},{"ts":"5","local":"l","text":"e"}]})"),
      LogMode::follow, last);
  EXPECT_EQ(out, "");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->ts, "5");
}

// The follow state keeps the line as sent, whatever form it was shown in.
TEST(LogsFollow, EscapedLinesAreFollowedByTheirTextAsSent) {
  std::optional<LastLogLine> last;
  auto poll = [&](const char* response) {
    return shown(read_log_response(response), LogMode::follow, last, text::TextForm::escaped);
  };
  // Both local and text are escaped, while the line break that ends the line stays real.
  EXPECT_EQ(poll(R"({"lines":[{"ts":"1","local":"a\r","text":"one\u001b"}]})"), "a\\r  one\\e\n");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->text, "one\x1b");
  // The line is not printed again: its ts and raw text equal the state, and local, now "a" without
  // the carriage return, is not compared. A state kept as the shown text "one\\e" would not match,
  // and the line would come a second time. The message is escaped too.
  EXPECT_EQ(poll(R"({"available":false,"message":"no\nne","lines":[{"ts":"1","local":"a","text":"one\u001b"}]})"),
            "no\\nne\n");
}

}  // namespace
}  // namespace velto::commands
