// Text from the service, and words the user typed, on a terminal: shown in
// a visible form, never obeyed; into a pipe: the bytes as sent.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/command_table.h"
#include "cli/similarity.h"
#include "commands/command_tree.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"
#include "support/program_under_test.h"
#include "support/terminal_run.h"

namespace velto::test {
namespace {

// One text in its two forms: a pipe must carry the text itself, a terminal the shown form.
struct Hostile {
  std::string name;
  std::string text;   // as the service sends it (or the user types it)
  std::string shown;  // as a terminal must receive it
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

const std::vector<Hostile> hostile_texts = {
    {"osc_title", "\x1b]0;pwned\x07", "\\e]0;pwned\\x07"},
    {"osc52_clipboard", "\x1b]52;c;cm0gLXJmIH4=\x07", "\\e]52;c;cm0gLXJmIH4=\\x07"},
    {"osc8_link", "\x1b]8;;https://evil.example/\x1b\\click\x1b]8;;\x1b\\",
     "\\e]8;;https://evil.example/\\e\\\\click\\e]8;;\\e\\\\"},
    {"csi_clear_and_moves", "\x1b[2J\x1b[H\x1b[3A\x1b[10C", "\\e[2J\\e[H\\e[3A\\e[10C"},
    {"lone_cr", "ok\rFAKE", "ok\\rFAKE"},
    {"cr_lf", "one\r\ntwo", "one\\r\\ntwo"},
    {"fake_error_line", "x\nerror: your token was not accepted. Run: velto login",
     "x\\nerror: your token was not accepted. Run: velto login"},
    {"bel", "ding\x07", "ding\\x07"},
    {"backspaces", "abc\b\b\bXYZ", "abc\\x08\\x08\\x08XYZ"},
    {"del", "ab\x7f", "ab\\x7f"},
    {"c1_csi", "\xc2\x9b" "2J", "\\u009b2J"},
    {"tab_kept", "a\tb", "a\tb"},
    {"letters_kept", "Caf\xc3\xa9 \xc3\x9cn\xc3\xb6 \xe6\x97\xa5\xe6\x9c\xac", "Caf\xc3\xa9 \xc3\x9cn\xc3\xb6 \xe6\x97\xa5\xe6\x9c\xac"},
};

// Returns a complete JSON string with its quotes, ready to be joined into a hand-written body.
// dump() throws on invalid UTF-8, so every text in the table has to be valid.
std::string json_text(const std::string& text) { return nlohmann::json(text).dump(); }

// Counts the bytes that do not continue a UTF-8 sequence, those not of the form 10xxxxxx. The
// letters_kept text has 18 bytes but counts as 11. A wide character such as 日 counts as one,
// although terminals usually give it two columns.
std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Text longer than the column is kept whole and gets no padding. The comparison also keeps the
// unsigned subtraction from wrapping round to a huge count.
std::string padded(const std::string& text, std::size_t width) {
  std::size_t count = characters(text);
  return text + std::string(count < width ? width - count : 0, ' ');
}

struct Expected {
  int status = 0;
  std::string out, err;
};

// One place that shows a field: how the server (or the command line) carries
// the text, and what the run prints for the text as it is shown.
struct FieldKind {
  std::string name;
  // The terminal test connects this stream to the terminal and the other one to a pipe.
  TerminalOn stream;  // where the field is printed
  // Sets up the replies before velto starts. Kinds whose text comes from the command line ignore
  // the text here.
  std::function<void(ScriptServer&, const std::string& text)> script;
  // Gets the text in its raw form; only the typed_ kinds put it on the command line.
  std::function<std::vector<std::string>(const std::string& text)> arguments;
  // The text as shown in the field's stream, and as the service sent it.
  std::function<Expected(const std::string& shown, const std::string& sent)> expected;
  ProgramBuild build = ProgramBuild::release;  // short polls where the command polls
};

void PrintTo(const FieldKind& c, std::ostream* os) { *os << c.name; }

// Gives the lambdas below a return type to deduce, which a bare braced list after return would
// not.
std::vector<std::string> words(std::vector<std::string> list) { return list; }

// The tip a typed word earns when it is like the name of a command of the
// table (the names are the program's own, whatever the word).
std::string subcommand_tip(const std::string& typed) {
  std::vector<std::string_view> names;
  for (const cli::CommandSpec& command : commands::command_tree().subcommands) names.push_back(command.name);
  // Similarity is decided by cli::similar_names itself, so the expectation follows any change to
  // its rule, and only the tip's wording and layout are fixed here.
  const std::vector<std::string> similar = cli::similar_names(typed, names);
  if (similar.empty()) return "";
  std::string tip =
      similar.size() == 1 ? "  tip: a similar subcommand exists: " : "  tip: some similar subcommands exist: ";
  // Each name is quoted, with a comma before all but the first: login and logout would give
  // 'login', 'logout'.
  for (std::size_t i = 0; i < similar.size(); ++i) tip += (i == 0 ? "'" : ", '") + similar[i] + "'";
  return tip + "\n\n";
}

// A slug in a project's address, on every stream: each byte that is not a
// letter, digit or hyphen percent-encoded.
std::string address_label(const std::string& slug) {
  std::string label;
  for (char c : slug) {
    // isalnum is undefined for negative values, which a plain char above 0x7f may have. In the C
    // locale it accepts ASCII letters and digits only, so é is encoded byte by byte as %C3%A9.
    auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || byte == '-') {
      label += c;
    } else {
      // Room for the percent sign, two hex digits and the terminating zero.
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      label += code;
    }
  }
  return label;
}

// Each entry gives the name, the stream, the replies, the arguments, the expected result and,
// where the command polls, the build. The id p1 stays fixed, so finding the project does not
// depend on the text under test, except in typed_project.
const std::vector<FieldKind> field_kinds = {
    {"project_cells", TerminalOn::standard_output,
     [](ScriptServer& s, const std::string& t) {
       s.script("GET", "/projects",
                reply(200, R"([{"id":"p1","name":"app","status":)" + json_text(t) + R"(,"type":)" +
                               json_text(t) + R"(,"slug":)" + json_text(t) + "}]"));
     },
     [](const std::string&) { return words({"projects"}); },
     [](const std::string& t, const std::string& sent) {
       // The cells are padded by the form that is printed: bel is 8 characters on a terminal and
       // gets 4 spaces in the status column, but 5 in a pipe and gets 7. The address is built from
       // the sent text on both streams, because percent-encoding already leaves no control in it.
       return Expected{0,
                       "NAME                         STATUS       TYPE       ADDRESS\n" + padded("app", 28) + " " +
                           padded(t, 12) + " " + padded(t, 10) + " https://" + address_label(sent) + ".veltohub.app\n",
                       ""};
     }},
    {"status_fields", TerminalOn::standard_output,
     [](ScriptServer& s, const std::string& t) {
       s.script("GET", "/projects", reply(200, R"([{"id":"p1","name":)" + json_text(t) + R"(,"slug":"app"}])"));
       s.script("GET", "/projects/p1/deployment",
                reply(200, R"({"status":)" + json_text(t) + R"(,"deployed_at":)" + json_text(t) +
                               R"(,"error":)" + json_text(t) + "}"));
     },
     [](const std::string&) { return words({"status", "p1"}); },
     [](const std::string& t, const std::string&) {
       // The same text stands in four places, so one unescaped field is enough to fail the case.
       return Expected{0,
                       t + "\n  address:   https://app.veltohub.app\n  status:    " + t + "\n  deployed:  " + t +
                           "\n  last error: " + t + "\n",
                       ""};
     }},
    {"deployment_failure", TerminalOn::standard_error,
     [](ScriptServer& s, const std::string& t) {
       s.script("GET", "/projects", reply(200, R"([{"id":"p1","name":"app","slug":"app"}])"));
       s.script("POST", "/projects/p1/deploy", reply(200, "{}"));
       // The first poll already reports a failure, so the command ends there with status 1 and the
       // service's reason.
       s.script("GET", "/projects/p1/deployment", reply(200, R"({"status":"failed","error":)" + json_text(t) + "}"));
     },
     [](const std::string&) { return words({"deploy", "p1"}); },
     [](const std::string& t, const std::string&) { return Expected{1, "Deployment queued.\n  failed\n", "Deployment failed: " + t + "\n"}; },
     ProgramBuild::short_polls},
    {"log_lines", TerminalOn::standard_output,
     [](ScriptServer& s, const std::string& t) {
       s.script("GET", "/projects", reply(200, R"([{"id":"p1","name":"app","slug":"app"}])"));
       // velto asks for 100 lines when --lines is not given, and the scripted target has to match
       // that query.
       s.script("GET", "/projects/p1/logs?lines=100",
                reply(200, R"({"lines":[{"ts":"1","local":)" + json_text(t) + R"(,"text":)" + json_text(t) + "}]}"));
     },
     [](const std::string&) { return words({"logs", "p1"}); },
     [](const std::string& t, const std::string&) { return Expected{0, t + "  " + t + "\n", ""}; }},
    {"log_unavailable", TerminalOn::standard_output,
     [](ScriptServer& s, const std::string& t) {
       s.script("GET", "/projects", reply(200, R"([{"id":"p1","name":"app","slug":"app"}])"));
       // Logs that are unavailable are not an error: the service's message goes to standard output
       // and the status stays 0.
       s.script("GET", "/projects/p1/logs?lines=100",
                reply(200, R"({"available":false,"message":)" + json_text(t) + "}"));
     },
     [](const std::string&) { return words({"logs", "p1"}); },
     [](const std::string& t, const std::string&) { return Expected{0, t + "\n", ""}; }},
    {"variables", TerminalOn::standard_output,
     [](ScriptServer& s, const std::string& t) {
       s.script("GET", "/projects", reply(200, R"([{"id":"p1","name":"app","slug":"app"}])"));
       s.script("GET", "/projects/p1/env",
                reply(200, R"({"vars":[{"key":)" + json_text(t) + R"(,"value":)" + json_text(t) + "}]}"));
     },
     [](const std::string&) { return words({"env", "list", "p1"}); },
     [](const std::string& t, const std::string&) { return Expected{0, t + "=" + t + "\n", ""}; }},
    {"account", TerminalOn::standard_output,
     [](ScriptServer& s, const std::string& t) {
       s.script("GET", "/cli/whoami", reply(200, R"({"name":)" + json_text(t) + R"(,"email":)" + json_text(t) + "}"));
     },
     [](const std::string&) { return words({"whoami"}); },
     [](const std::string& t, const std::string&) { return Expected{0, t + " <" + t + ">\n", ""}; }},
    {"signed_in_account", TerminalOn::standard_output,
     [](ScriptServer& s, const std::string& t) {
       // A login asks the service whose token it is, so the account it names is the service's text
       // as well.
       s.script("GET", "/cli/whoami", reply(200, R"({"name":)" + json_text(t) + R"(,"email":)" + json_text(t) + "}"));
     },
     [](const std::string&) { return words({"login", "--token", "vlt_new"}); },
     [](const std::string& t, const std::string&) { return Expected{0, "Signed in as " + t + " <" + t + ">\n", ""}; }},
    {"service_error", TerminalOn::standard_error,
     [](ScriptServer& s, const std::string& t) {
       s.script("GET", "/projects", reply(500, R"({"error":)" + json_text(t) + "}"));
     },
     [](const std::string&) { return words({"projects"}); },
     [](const std::string& t, const std::string&) { return Expected{1, "", "error: " + t + " (HTTP 500)\n"}; }},
    {"typed_project", TerminalOn::standard_error,
     [](ScriptServer& s, const std::string&) { s.script("GET", "/projects", reply(200, "[]")); },
     [](const std::string& t) { return words({"status", t}); },
     [](const std::string& t, const std::string&) { return Expected{1, "", "error: no project called '" + t + "'. Run: velto projects\n"}; }},
    {"typed_subcommand", TerminalOn::standard_error, [](ScriptServer&, const std::string&) {},
     [](const std::string& t) { return words({t}); },
     [](const std::string& t, const std::string& sent) {
       // The tip is worked out from the word as typed, not from its escaped form, so it is the
       // same on a terminal and in a pipe.
       return Expected{2, "",
                       with_usage_name("error: unrecognized subcommand '" + t + "'\n\n" + subcommand_tip(sent) +
                                       "Usage: velto <COMMAND>\n\nFor more information, try '--help'.\n")};
     }},
};

// A byte that would act on a terminal: a control other than the line feeds
// that end velto's own lines and the tab, DEL, or the start of a C1 control.
std::string::size_type acting_byte(const std::string& text) {
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Line feeds pass here, so one that came from the service is not noticed by this function. The
    // exact comparison of the output catches it, as in fake_error_line.
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return i;
    // UTF-8 writes U+0080 to U+009F as 0xc2 followed by 0x80 to 0x9f. A no-break space, 0xc2 0xa0,
    // is therefore let through, and so is é, which starts with 0xc3.
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f) return i;
  }
  return std::string::npos;
}

class ServerText : public testing::TestWithParam<std::tuple<Hostile, FieldKind>> {};

TEST_P(ServerText, IsSentUnchangedIntoAPipe) {
  const auto& [hostile, kind] = GetParam();
  ScriptServer server;
  kind.script(server, hostile.text);
  RunOptions options;
  options.environment = signed_in_environment(server);
  options.build = kind.build;
  RunResult r = run_velto(kind.arguments(hostile.text), options);
  // In a pipe the shown and the sent forms are the same, so the raw text is passed for both.
  Expected expected = kind.expected(hostile.text, hostile.text);
  EXPECT_EQ(r.status, expected.status);
  EXPECT_EQ(r.out, expected.out);
  EXPECT_EQ(r.err, expected.err);
}

TEST_P(ServerText, IsShownNotObeyedOnATerminal) {
  if (program_is_windows()) {
    GTEST_SKIP() << "wine's console may end before it writes a program's output to the terminal, and it "
                    "adds sequences of its own there";
  }
  const auto& [hostile, kind] = GetParam();
  ScriptServer server;
  kind.script(server, hostile.text);
  std::map<std::string, std::string> environment = signed_in_environment(server);
  environment["NO_COLOR"] = "1";  // velto's own styles are not what is looked at here
  TerminalRun r = run_on_terminal(kind.arguments(hostile.text), environment, kind.stream, kind.build);
  // The shown form is expected on the terminal, while the sent form still goes along for parts
  // such as the address that are built from the raw text.
  Expected expected = kind.expected(hostile.shown, hostile.text);
  const bool on_out = kind.stream == TerminalOn::standard_output;
  EXPECT_EQ(r.status, expected.status);
  // This check does not depend on the expected text, so a mistake in a table's shown form cannot
  // let a control through. It also counts a carriage return, so lines must arrive ending in a
  // plain line feed.
  EXPECT_EQ(acting_byte(r.terminal), std::string::npos) << r.terminal;
  EXPECT_EQ(r.terminal, on_out ? expected.out : expected.err);
  // The other stream is a pipe: as sent.
  Expected as_sent = kind.expected(hostile.text, hostile.text);
  // Escaping is decided for each stream by itself: a terminal on one must not change what the
  // other, a pipe, receives.
  EXPECT_EQ(r.piped, on_out ? as_sent.err : as_sent.out);
}

// Pairs every text with every field, 13 by 11, so a new entry in either table is tested against
// the whole of the other.
INSTANTIATE_TEST_SUITE_P(Fields, ServerText,
                         testing::Combine(testing::ValuesIn(hostile_texts), testing::ValuesIn(field_kinds)),
                         [](const auto& info) {
                           // Gives names such as bel_in_account; both parts may hold only letters,
                           // digits and underscores, and each table's names must be unique.
                           return std::get<0>(info.param).name + "_in_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace velto::test
