/*
 * Runs `velto env` with list, set and unset against a scripted server and compares output, exit
 * status and requests. A change is a read followed by a write: the program looks up the project,
 * reads its current variables, edits that list and sends the whole of it back with PUT, then posts
 * a deployment if --deploy was given. Because the write replaces the list, much of the code proves
 * that nothing is sent when the pairs are bad or the list could not be read faithfully. The shared
 * fixture holds the server, and each test scripts its GET answer before running the program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_fixture.h"
#include "support/run_velto.h"
#include "support/script_server.h"

namespace velto::test {
namespace {

constexpr const char* env_target = "/projects/p1/env";
// Ends the output of a change made without --deploy; with that option "Deployment queued." takes
// its place.
constexpr const char* remind = "Run `velto deploy <project>` for the change to take effect.\n";

class EnvCommand : public CommandRun {
 protected:
  EnvCommand() : CommandRun("env") {}

  void SetUp() override {
    // GoogleTest calls just the most derived SetUp, so the base one has to be called by hand.
    CommandRun::SetUp();
    // Writes succeed by default. A case that must not write is therefore caught by the list of
    // requests it left behind, not by a failed answer. Scripting PUT again in a test overrides
    // this answer.
    server.script("PUT", env_target, reply(200, "{}"));
  }

  // Takes the raw response body, not just the variables, so a test can also pass something that
  // holds no list.
  void current_vars(const std::string& body) { server.script("GET", env_target, reply(200, body)); }

  // A change refused once the current list is read as `read`: the run ends
  // with `err` before anything is written or printed.
  void expect_nothing_changed(const Reply& read, const std::vector<std::string>& arguments, const char* err) {
    server.script("GET", env_target, read);
    RunResult r = run(arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, err);
    // The exact list rules out both a PUT and a deployment request, which matters for the callers
    // that pass --deploy.
    EXPECT_EQ(server.received_targets(), (std::vector<std::string>{"GET /projects", "GET /projects/p1/env"}));
  }

  // Gives the PUT requests in order of arrival, whatever their target, so callers check the count
  // before looking at the first one.
  std::vector<Received> writes() const {
    std::vector<Received> puts;
    for (const Received& r : server.received()) {
      if (r.method == "PUT") puts.push_back(r);
    }
    return puts;
  }
};

// ---- list

struct ListCase {
  const char* name;
  Reply read;
  // Complete standard output, so an extra or missing line fails the case.
  const char* out;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// Listing is lenient where a change is strict: an answer without a usable list prints "No
// variables set." with status 0, while set and unset refuse the same kind of answer.
class EnvList : public EnvCommand, public testing::WithParamInterface<ListCase> {};

TEST_P(EnvList, PrintsTheServiceListAsIs) {
  server.script("GET", env_target, GetParam().read);
  RunResult r = run({"list", "shop"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(server.received_targets(), (std::vector<std::string>{"GET /projects", "GET /projects/p1/env"}));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, EnvList,
    testing::Values(
        ListCase{"in_service_order",
                 reply(200, R"({"vars":[{"key":"Z","value":"1"},{"key":"A","value":"x=y z"},{"key":"Z","value":"2"}]})"),
                 "Z=1\nA=x=y z\nZ=2\n"},
        ListCase{"empty_and_missing_values", reply(200, R"({"vars":[{"key":"E","value":""},{"key":"M"},{"value":"v"}]})"),
                 "E=\nM=\n-=v\n"},
        ListCase{"value_printed_unescaped", reply(200, R"({"vars":[{"key":"Q","value":"\"quoted\" \u00e9"}]})"),
                 "Q=\"quoted\" \xc3\xa9\n"},
        ListCase{"empty_array", reply(200, R"({"vars":[]})"), "No variables set.\n"},
        ListCase{"vars_missing", reply(200, R"({})"), "No variables set.\n"},
        ListCase{"vars_not_array", reply(200, R"({"vars":"A=1"})"), "No variables set.\n"},
        ListCase{"body_not_json", reply(200, "A=1", "text/plain"), "No variables set.\n"}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// ---- set

struct SetCase {
  const char* name;
  // Body of the GET answer the edit starts from.
  const char* before;
  std::vector<std::string> pairs;
  // Exact bytes expected in the PUT body, so member order and spacing count as well as the
  // variables.
  const char* written;
  // First line of output; the test appends the reminder itself.
  const char* saved;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class EnvSet : public EnvCommand, public testing::WithParamInterface<SetCase> {};

TEST_P(EnvSet, WritesTheEditedListWhole) {
  current_vars(GetParam().before);
  std::vector<std::string> arguments{"set", "shop"};
  // The pairs go after the subcommand and the project, one argument for each, so spaces and tabs
  // inside a pair reach the program untouched.
  arguments.insert(arguments.end(), GetParam().pairs.begin(), GetParam().pairs.end());
  RunResult r = run(arguments);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(GetParam().saved) + remind);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(server.received_targets(),
            (std::vector<std::string>{"GET /projects", "GET /projects/p1/env", "PUT /projects/p1/env"}));
  std::vector<Received> puts = writes();
  // Stops the test before puts[0] is read from an empty vector.
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].body, GetParam().written);
  EXPECT_EQ(puts[0].header("Content-Type"), "application/json");
}

// Setting a name drops its old entry and appends the new one, so B=2 on A, B, C is written as A,
// C, B. Pairs apply in turn: A=1 then A=2 leaves one A with value 2, yet the message counts the
// two pairs. The split is at the first equals sign, so URL=a=b gives the value a=b. Names are
// trimmed, even of the wide space U+3000, but values keep their spaces. In the non-ASCII case the
// raw literal is interrupted because escapes are not processed inside it; the expected body holds
// the character itself.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EnvSet,
    testing::Values(
        SetCase{"existing_moves_to_end",
                R"({"vars":[{"key":"A","value":"1"},{"key":"B","value":"1"},{"key":"C","value":"1"}]})",
                {"B=2"},
                R"({"vars":[{"key":"A","value":"1"},{"key":"C","value":"1"},{"key":"B","value":"2"}]})",
                "Saved 1 variable(s).\n"},
        SetCase{"same_name_twice_counts_twice", R"({"vars":[{"key":"A","value":"0"},{"key":"X","value":"x"}]})",
                {"A=1", "A=2"},
                R"({"vars":[{"key":"X","value":"x"},{"key":"A","value":"2"}]})",
                "Saved 2 variable(s).\n"},
        SetCase{"value_with_equals_and_empty_value", R"({"vars":[]})",
                {"URL=a=b", "KEY="},
                R"({"vars":[{"key":"URL","value":"a=b"},{"key":"KEY","value":""}]})",
                "Saved 2 variable(s).\n"},
        SetCase{"name_trimmed_value_kept", R"({"vars":[{"key":"KEY","value":"old"}]})",
                {" KEY = v", "\u3000PORT\t=8080 "},
                R"({"vars":[{"key":"KEY","value":" v"},{"key":"PORT","value":"8080 "}]})",
                "Saved 2 variable(s).\n"},
        SetCase{"lower_case_and_underscore_names", R"({"vars":[]})",
                {"lower_case=1", "_x=2"},
                R"({"vars":[{"key":"lower_case","value":"1"},{"key":"_x","value":"2"}]})",
                "Saved 2 variable(s).\n"},
        SetCase{"case_sensitive_names", R"({"vars":[{"key":"a","value":"1"}]})",
                {"A=2"},
                R"({"vars":[{"key":"a","value":"1"},{"key":"A","value":"2"}]})",
                "Saved 1 variable(s).\n"},
        SetCase{"non_ascii_value", R"({"vars":[{"key":"OLD","value":"\u00e9"}]})",
                {"NEW=\u00e9"},
                R"({"vars":[{"key":"OLD","value":")" "\u00e9" R"("},{"key":"NEW","value":")" "\u00e9" R"("}]})",
                "Saved 1 variable(s).\n"},
        SetCase{"unchanged_value_is_still_written", R"({"vars":[{"key":"A","value":"1"}]})",
                {"A=1"},
                R"({"vars":[{"key":"A","value":"1"}]})",
                "Saved 1 variable(s).\n"}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// A set command that must fail because of its pairs, with the full error text it must print.
struct RefusedCase {
  const char* name;
  std::vector<std::string> pairs;
  const char* err;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class EnvSetRefused : public EnvCommand, public testing::WithParamInterface<RefusedCase> {};

TEST_P(EnvSetRefused, WritesNothing) {
  // The list is readable, so the pairs alone can cause the refusal.
  current_vars(R"({"vars":[{"key":"A","value":"1"}]})");
  std::vector<std::string> arguments{"set", "shop"};
  arguments.insert(arguments.end(), GetParam().pairs.begin(), GetParam().pairs.end());
  // Asks for a deployment too, so the request list below shows that a refused change does not
  // trigger one.
  arguments.push_back("--deploy");
  RunResult r = run(arguments);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, GetParam().err);
  // Resolution and the read come first, whatever the pairs look like.
  EXPECT_EQ(server.received_targets(), (std::vector<std::string>{"GET /projects", "GET /projects/p1/env"}));
}

// One bad pair refuses the whole command: B=2 is valid, but followed by C it is not written
// either. A name is judged after trimming and shown trimmed, so "  9x =1" reports '9x'. A pair
// without an equals sign has no name to trim and is shown as typed, spaces included. Letters
// outside ASCII do not count as valid in a name.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EnvSetRefused,
    testing::Values(
        RefusedCase{"starts_with_digit", {"1ABC=x"}, "error: '1ABC' is not a valid variable name\n"},
        RefusedCase{"hyphen", {"MY-VAR=x"}, "error: 'MY-VAR' is not a valid variable name\n"},
        RefusedCase{"empty_name", {"=x"}, "error: '' is not a valid variable name\n"},
        RefusedCase{"non_ascii_letter", {"\u00c9T\u00c9=x"}, "error: '\u00c9T\u00c9' is not a valid variable name\n"},
        RefusedCase{"trimmed_name_shown", {"  9x =1"}, "error: '9x' is not a valid variable name\n"},
        RefusedCase{"no_equals_after_a_good_pair", {"B=2", "C"}, "error: 'C' must look like KEY=value\n"},
        RefusedCase{"bad_name_after_a_good_pair", {"B=2", "B-2=3"}, "error: 'B-2' is not a valid variable name\n"},
        RefusedCase{"pair_shown_as_typed", {" no equals "}, "error: ' no equals ' must look like KEY=value\n"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// ---- unset

struct UnsetCase {
  const char* name;
  const char* before;
  // Names passed as typed; unlike the names in set, they are not trimmed.
  std::vector<std::string> keys;
  // The list left after the removal, as the exact PUT body.
  const char* written;
};

void PrintTo(const UnsetCase& c, std::ostream* os) { *os << c.name; }

class EnvUnset : public EnvCommand, public testing::WithParamInterface<UnsetCase> {};

// The output does not tell whether a name was found: a run that matches nothing still writes the
// list back and prints "Removed."
TEST_P(EnvUnset, AlwaysWritesTheRemainingList) {
  current_vars(GetParam().before);
  std::vector<std::string> arguments{"unset", "shop"};
  arguments.insert(arguments.end(), GetParam().keys.begin(), GetParam().keys.end());
  RunResult r = run(arguments);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string("Removed.\n") + remind);
  EXPECT_EQ(r.err, "");
  std::vector<Received> puts = writes();
  // Exactly one write is expected even when several names are removed, so the removals must be
  // gathered into a single PUT.
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].target, "/projects/p1/env");
  EXPECT_EQ(puts[0].body, GetParam().written);
}

// Removal takes out each entry with a given name: A and C removed from A, B, A, C leaves B alone.
// Matching is exact, so "a" and " A " leave A in place. Removing the last variable writes an empty
// array, not a missing or null member.
INSTANTIATE_TEST_SUITE_P(
    Keys, EnvUnset,
    testing::Values(
        UnsetCase{"every_entry_of_the_name",
                  R"({"vars":[{"key":"A","value":"1"},{"key":"B","value":"2"},{"key":"A","value":"3"},{"key":"C","value":"4"}]})",
                  {"A", "C"},
                  R"({"vars":[{"key":"B","value":"2"}]})"},
        UnsetCase{"case_sensitive", R"({"vars":[{"key":"A","value":"1"}]})", {"a"},
                  R"({"vars":[{"key":"A","value":"1"}]})"},
        UnsetCase{"missing_name_writes_unchanged", R"({"vars":[{"key":"A","value":"1"},{"key":"B","value":"2"}]})",
                  {"ZZ"}, R"({"vars":[{"key":"A","value":"1"},{"key":"B","value":"2"}]})"},
        UnsetCase{"names_not_trimmed", R"({"vars":[{"key":"A","value":"1"}]})", {" A "},
                  R"({"vars":[{"key":"A","value":"1"}]})"},
        UnsetCase{"last_variable", R"({"vars":[{"key":"A","value":"1"}]})", {"A"}, R"({"vars":[]})"},
        UnsetCase{"empty_list_still_written", R"({"vars":[]})", {"A"}, R"({"vars":[]})"}),
    [](const testing::TestParamInfo<UnsetCase>& info) { return std::string(info.param.name); });

// ---- a change needs the current list

struct NoListCase {
  const char* name;
  Reply read;
};

void PrintTo(const NoListCase& c, std::ostream* os) { *os << c.name; }

// These answers are successful responses that hold no vars array. Treating them as an empty list
// would let `set` send A=1 alone and wipe out whatever the service really holds.
class EnvChangeWithoutList : public EnvCommand, public testing::WithParamInterface<NoListCase> {};

constexpr const char* not_read = "error: could not read the current variables of 'shop'; nothing was changed\n";

TEST_P(EnvChangeWithoutList, SetWritesNothing) {
  expect_nothing_changed(GetParam().read, {"set", "shop", "A=1", "--deploy"}, not_read);
}

TEST_P(EnvChangeWithoutList, UnsetWritesNothing) {
  expect_nothing_changed(GetParam().read, {"unset", "shop", "A"}, not_read);
}

// An empty array is deliberately absent here: {"vars":[]} is a valid list and may be changed. A
// missing vars, a null one and an object in its place are refused just like a body that is not
// JSON.
INSTANTIATE_TEST_SUITE_P(
    Reads, EnvChangeWithoutList,
    testing::Values(NoListCase{"body_not_json", reply(200, "<html></html>", "text/html")},
                    NoListCase{"no_body", reply(204, "")},
                    NoListCase{"vars_missing", reply(200, R"({"variables":[]})")},
                    NoListCase{"vars_null", reply(200, R"({"vars":null})")},
                    NoListCase{"vars_not_array", reply(200, R"({"vars":{"A":"1"}})")}),
    [](const testing::TestParamInfo<NoListCase>& info) { return std::string(info.param.name); });

// An entry that is not text would go back as "-" or "" in place of the
// service's own data.
class EnvChangeWithPlaceholders : public EnvCommand, public testing::WithParamInterface<NoListCase> {};

// Differs from not_read by "as text": here the array was found, but an entry in it could not be
// kept unchanged.
constexpr const char* not_text = "error: could not read the current variables of 'shop' as text; nothing was changed\n";

TEST_P(EnvChangeWithPlaceholders, SetWritesNothing) {
  expect_nothing_changed(GetParam().read, {"set", "shop", "A=1", "--deploy"}, not_text);
}

// The entry being removed is sound, but the refusal still holds, since the damaged one beside it
// would have to be written back.
TEST_P(EnvChangeWithPlaceholders, UnsetWritesNothing) {
  expect_nothing_changed(GetParam().read, {"unset", "shop", "A"}, not_text);
}

TEST_P(EnvChangeWithPlaceholders, ListStillShowsThem) {
  server.script("GET", env_target, GetParam().read);
  RunResult r = run({"list", "shop"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Compares just the first four characters, the line of the sound entry, because what follows
  // differs from case to case.
  EXPECT_EQ(r.out.substr(0, 4), "A=1\n");
}

// The first entry is the same valid A=1 throughout and the second carries the fault, so a check
// that stopped after the first entry would fail here. A missing or null value is refused as well,
// although a listing could show a missing one as empty.
INSTANTIATE_TEST_SUITE_P(
    Reads, EnvChangeWithPlaceholders,
    testing::Values(
        NoListCase{"value_a_number", reply(200, R"({"vars":[{"key":"A","value":"1"},{"key":"PORT","value":8080}]})")},
        NoListCase{"value_true", reply(200, R"({"vars":[{"key":"A","value":"1"},{"key":"B","value":true}]})")},
        NoListCase{"value_null", reply(200, R"({"vars":[{"key":"A","value":"1"},{"key":"B","value":null}]})")},
        NoListCase{"value_missing", reply(200, R"({"vars":[{"key":"A","value":"1"},{"key":"B"}]})")},
        NoListCase{"key_missing", reply(200, R"({"vars":[{"key":"A","value":"1"},{"value":"v"}]})")},
        NoListCase{"key_a_number", reply(200, R"({"vars":[{"key":"A","value":"1"},{"key":7,"value":"v"}]})")},
        NoListCase{"entry_not_an_object", reply(200, R"({"vars":[{"key":"A","value":"1"},"B=2"]})")}),
    [](const testing::TestParamInfo<NoListCase>& info) { return std::string(info.param.name); });

TEST_F(EnvCommand, ProjectTypedIsNamedWhenTheListCannotBeRead) {
  // A bare null is valid JSON but has no vars member, so it counts as unreadable.
  current_vars("null");
  RunResult r = run({"unset", "SHOP", "A"});
  EXPECT_EQ(r.status, 1);
  // The lookup accepts SHOP for the slug shop, and the message repeats the spelling typed instead
  // of the one in the record.
  EXPECT_EQ(r.err, "error: could not read the current variables of 'SHOP'; nothing was changed\n");
}

// ---- after the change

struct DeployCase {
  const char* name;
  // Answer to the deployment request; the variables are already written by then.
  Reply answer;
};

void PrintTo(const DeployCase& c, std::ostream* os) { *os << c.name; }

class EnvDeployAfterChange : public EnvCommand, public testing::WithParamInterface<DeployCase> {};

// Unlike `velto deploy`, a deduplicated answer does not change the line printed here, and no poll
// follows. The request order matters too: the PUT comes before the POST, so the deployment is
// requested once the new variables are stored.
TEST_P(EnvDeployAfterChange, SetQueuesADeploymentWhateverTheAnswer) {
  current_vars(R"({"vars":[]})");
  server.script("POST", "/projects/p1/deploy", GetParam().answer);
  RunResult r = run({"set", "shop", "A=1", "--deploy"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Saved 1 variable(s).\nDeployment queued.\n");
  EXPECT_EQ(server.received_targets(),
            (std::vector<std::string>{"GET /projects", "GET /projects/p1/env", "PUT /projects/p1/env",
                                      "POST /projects/p1/deploy"}));
  // The last request is the deployment, and it carries the same body as one sent by `velto
  // deploy`.
  Received post = server.received().back();
  EXPECT_EQ(post.body, R"({"trigger":"cli"})");
  EXPECT_EQ(post.header("Content-Type"), "application/json");
}

// Covers the same answers for unset, which shares the closing step but prints its own first line.
TEST_P(EnvDeployAfterChange, UnsetQueuesADeploymentWhateverTheAnswer) {
  current_vars(R"({"vars":[{"key":"A","value":"1"}]})");
  server.script("POST", "/projects/p1/deploy", GetParam().answer);
  RunResult r = run({"unset", "shop", "A", "--deploy"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Removed.\nDeployment queued.\n");
  EXPECT_EQ(server.received_targets().back(), "POST /projects/p1/deploy");
}

// Nothing in a successful answer alters the result, including text that is not JSON and an empty
// 204.
INSTANTIATE_TEST_SUITE_P(
    Answers, EnvDeployAfterChange,
    testing::Values(DeployCase{"deduped_true", reply(200, R"({"deduped":true})")},
                    DeployCase{"deduped_false", reply(200, R"({"deduped":false})")},
                    DeployCase{"body_not_json", reply(200, "accepted", "text/plain")},
                    DeployCase{"no_body", reply(204, "")}),
    [](const testing::TestParamInfo<DeployCase>& info) { return std::string(info.param.name); });

TEST_F(EnvCommand, FailedWriteEndsBeforeTheSavedLine) {
  current_vars(R"({"vars":[]})");
  // Takes the place of the successful PUT answer set up by the fixture. The body is not JSON, so
  // the message names just the HTTP status.
  server.script("PUT", env_target, reply(500, "oops", "text/plain"));
  RunResult r = run({"set", "shop", "A=1", "--deploy"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: request failed (HTTP 500)\n");
  // With the PUT as the last request, the deployment asked for by --deploy was not sent after the
  // failed write.
  EXPECT_EQ(server.received_targets().back(), "PUT /projects/p1/env");
}

// The write has already succeeded, so the saved line stays on standard output even though the run
// ends with status 1. The error text comes from the JSON body, followed by the HTTP status.
TEST_F(EnvCommand, FailedDeploymentRequestEndsAfterTheSavedLine) {
  current_vars(R"({"vars":[]})");
  server.script("POST", "/projects/p1/deploy", reply(409, R"({"error":"project is locked"})"));
  RunResult r = run({"set", "shop", "A=1", "--deploy"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Saved 1 variable(s).\n");
  EXPECT_EQ(r.err, "error: project is locked (HTTP 409)\n");
}

TEST_F(EnvCommand, ProjectIdIsOnePathSegment) {
  server.script("GET", "/projects", reply(200, R"([{"id":"a/b","slug":"shop"}])"));
  server.script("GET", "/projects/a%2Fb/env", reply(200, R"({"vars":[{"key":"A","value":"1"}]})"));
  // The fixture's PUT answer covers p1 alone, so this id needs its own. The read, the write and
  // the deployment must each encode a/b as a%2Fb, or the request would miss its scripted target.
  server.script("PUT", "/projects/a%2Fb/env", reply(200, "{}"));
  server.script("POST", "/projects/a%2Fb/deploy", reply(200, "{}"));
  RunResult r = run({"set", "shop", "B=2", "--deploy"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(server.received_targets(),
            (std::vector<std::string>{"GET /projects", "GET /projects/a%2Fb/env", "PUT /projects/a%2Fb/env",
                                      "POST /projects/a%2Fb/deploy"}));
}

}  // namespace
}  // namespace velto::test
