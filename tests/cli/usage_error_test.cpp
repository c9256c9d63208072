/*
 * Checks the report for each kind of faulty line: the message, the tips and the usage line. A case
 * lists those three parts, report() puts them together into the full text, and the test compares
 * that with what describe() makes of the parsed line. The suites share one fixture and are grouped
 * by fault: unknown commands, unknown arguments, bad values, repeats, missing positionals and
 * invalid text, with a last group for lines that hold several faults. Since the whole text is
 * compared, a tip or usage line too many fails a case just as a missing one does.
 */
#include <gtest/gtest.h>

#include <optional>

#include "parse_outcome_text.h"

namespace velto::cli::test {
namespace {

// The report layout is pinned byte for byte by the black-box tests; here the
// cases state which message, tips and usage line each faulty line earns.
std::string report(const std::string& message, const std::vector<std::string>& tips,
                   const std::optional<std::string>& usage) {
  // Starts with the stream and status that describe() puts in front of an ending, so each case
  // also requires standard error and status 2. The message may hold line breaks of its own, as the
  // list of missing positionals does.
  std::string text = "stderr status 2:\nerror: " + message + "\n";
  // The blank line belongs to the block of tips and must not appear when there are none.
  if (!tips.empty()) {
    text += "\n";
    for (const std::string& tip : tips) text += "  tip: " + tip + "\n";
  }
  // An absent usage leaves out the whole block, so the closing hint follows the message after a
  // single blank line.
  if (usage) text += "\nUsage: " + *usage + "\n";
  return text + "\nFor more information, try '--help'.\n";
}

// One faulty line and the parts of its report. The words leave out the program name, which parse()
// adds.
struct Faulty {
  std::vector<std::string> words;
  std::string message;
  // In the order they are printed; empty means that the report must give no tip.
  std::vector<std::string> tips;
  // Absent for faults in a value, whose reports have no usage line. That differs from an empty
  // string, which would print "Usage: " with nothing after it.
  std::optional<std::string> usage;
};

// Names a failing case by its words, because the comparison already prints both reports in full.
void PrintTo(const Faulty& c, std::ostream* os) { *os << ::testing::PrintToString(c.words); }

class FaultyLine : public ::testing::TestWithParam<Faulty> {};

TEST_P(FaultyLine, IsReported) {
  const Faulty& c = GetParam();
  // A line that is wrongly accepted gives the text of its command here, so it fails with a
  // readable difference instead of an exception.
  EXPECT_EQ(describe(parse(c.words)), report(c.message, c.tips, c.usage));
}

// The quotes are part of the constant, as the messages always show the option in this form, even
// when "-l" was typed.
const std::string lines_arg = "'--lines <LINES>'";
// The general usage of the command. Reports of missing positionals don't use it, as they list the
// options that were given.
const std::string logs_usage = "velto logs [OPTIONS] <PROJECT>";

// A word where a command is expected counts as a name even if it is "-" or empty. Names are
// compared with case, so "Deploy" is unknown but close enough for a tip. After "--" an exact name
// earns the tip to remove the dashes, while a misspelt one gets the usual suggestion. The words
// after "help" are followed down the tree, and the usage is that of the level reached: "help env
// nosuch" shows "velto env <COMMAND>", and "help logs app" shows the usage of logs, which has
// nothing below it. "help --help" looks for a command of that name.
INSTANTIATE_TEST_SUITE_P(
    Subcommands, FaultyLine,
    ::testing::Values(
        Faulty{{"deplyo", "app"}, "unrecognized subcommand 'deplyo'",
               {"a similar subcommand exists: 'deploy'"}, "velto <COMMAND>"},
        Faulty{{"project", "app"}, "unrecognized subcommand 'project'",
               {"a similar subcommand exists: 'projects'"}, "velto <COMMAND>"},
        Faulty{{"log", "app"}, "unrecognized subcommand 'log'",
               {"some similar subcommands exist: 'logout', 'login', 'logs'"}, "velto <COMMAND>"},
        Faulty{{"Deploy"}, "unrecognized subcommand 'Deploy'",
               {"a similar subcommand exists: 'deploy'"}, "velto <COMMAND>"},
        Faulty{{"hlep"}, "unrecognized subcommand 'hlep'",
               {"a similar subcommand exists: 'help'"}, "velto <COMMAND>"},
        Faulty{{"nosuch"}, "unrecognized subcommand 'nosuch'", {}, "velto <COMMAND>"},
        Faulty{{"-"}, "unrecognized subcommand '-'", {}, "velto <COMMAND>"},
        Faulty{{""}, "unrecognized subcommand ''", {}, "velto <COMMAND>"},
        Faulty{{"env", "lst", "app"}, "unrecognized subcommand 'lst'",
               {"a similar subcommand exists: 'list'"}, "velto env <COMMAND>"},
        Faulty{{"--", "deploy", "app"}, "unexpected argument 'deploy' found",
               {"subcommand 'deploy' exists; to use it, remove the '--' before it"},
               "velto <COMMAND>"},
        Faulty{{"env", "--", "set"}, "unexpected argument 'set' found",
               {"subcommand 'set' exists; to use it, remove the '--' before it"},
               "velto env <COMMAND>"},
        Faulty{{"--", "deplyo"}, "unrecognized subcommand 'deplyo'",
               {"a similar subcommand exists: 'deploy'"}, "velto <COMMAND>"},
        Faulty{{"help", "deplyo"}, "unrecognized subcommand 'deplyo'",
               {"a similar subcommand exists: 'deploy'"}, "velto <COMMAND>"},
        Faulty{{"help", "env", "nosuch"}, "unrecognized subcommand 'nosuch'", {},
               "velto env <COMMAND>"},
        Faulty{{"help", "logs", "app"}, "unrecognized subcommand 'app'", {}, logs_usage},
        Faulty{{"help", "--help"}, "unrecognized subcommand '--help'",
               {"a similar subcommand exists: 'help'"}, "velto <COMMAND>"}));

// One tip at most is given. A similar option comes first: "--folow" suggests "--follow", not the
// use of "--". An option typed before its command is looked up in the commands named later on the
// line, so "--token x status login" passes over status and finds it at login, while "--follow app"
// names no command and gets no tip. Otherwise a command that takes positionals suggests "--", and
// whoami or projects does not. Only the faulty part is named: "-fx" reports "-x", since f is
// known, and "--line=5" reports "--line" without its value.
INSTANTIATE_TEST_SUITE_P(
    UnknownArguments, FaultyLine,
    ::testing::Values(
        Faulty{{"status", "-V"}, "unexpected argument '-V' found",
               {"to pass '-V' as a value, use '-- -V'"}, "velto status <PROJECT>"},
        Faulty{{"status", "app", "--version"}, "unexpected argument '--version' found",
               {"to pass '--version' as a value, use '-- --version'"}, "velto status <PROJECT>"},
        Faulty{{"whoami", "-x"}, "unexpected argument '-x' found", {}, "velto whoami"},
        Faulty{{"-x"}, "unexpected argument '-x' found", {}, "velto <COMMAND>"},
        Faulty{{"logs", "app", "-fx"}, "unexpected argument '-x' found",
               {"to pass '-x' as a value, use '-- -x'"}, logs_usage},
        Faulty{{"logs", "app", "-\xc3\xa9"}, "unexpected argument '-\xc3\xa9' found",
               {"to pass '-\xc3\xa9' as a value, use '-- -\xc3\xa9'"}, logs_usage},
        Faulty{{"logs", "app", "--folow"}, "unexpected argument '--folow' found",
               {"a similar argument exists: '--follow'"}, logs_usage},
        Faulty{{"logs", "app", "--line=5"}, "unexpected argument '--line' found",
               {"a similar argument exists: '--lines'"}, logs_usage},
        Faulty{{"--verison"}, "unexpected argument '--verison' found",
               {"a similar argument exists: '--version'"}, "velto <COMMAND>"},
        Faulty{{"--follow", "logs", "app"}, "unexpected argument '--follow' found",
               {"'logs --follow' exists"}, "velto <COMMAND>"},
        Faulty{{"--token", "x", "status", "login"}, "unexpected argument '--token' found",
               {"'login --token' exists"}, "velto <COMMAND>"},
        Faulty{{"env", "--deploy", "unset", "app"}, "unexpected argument '--deploy' found",
               {"'unset --deploy' exists"}, "velto env <COMMAND>"},
        Faulty{{"--follow", "app"}, "unexpected argument '--follow' found", {}, "velto <COMMAND>"},
        Faulty{{"logs", "app", "--bogus"}, "unexpected argument '--bogus' found",
               {"to pass '--bogus' as a value, use '-- --bogus'"}, logs_usage},
        Faulty{{"logs", "app", "--=5"}, "unexpected argument '--' found",
               {"to pass '--' as a value, use '-- --'"}, logs_usage},
        Faulty{{"projects", "--bogus"}, "unexpected argument '--bogus' found", {}, "velto projects"},
        Faulty{{"status", "a", "b"}, "unexpected argument 'b' found", {}, "velto status <PROJECT>"},
        Faulty{{"status", "a", "--", "-b"}, "unexpected argument '-b' found", {},
               "velto status <PROJECT>"},
        Faulty{{"logout", "now"}, "unexpected argument 'now' found", {}, "velto logout"},
        Faulty{{"logs", "app", "--follow=yes"},
               "unexpected value 'yes' for '--follow' found; no more were expected", {}, logs_usage},
        Faulty{{"--help=1"}, "unexpected value '1' for '--help' found; no more were expected", {},
               "velto <COMMAND>"}));

// A separate word that starts with a dash is not taken as the value, apart from "-" itself. If
// that word is a known option or "--", the value is missing; if it is unknown, as in "--lines
// --bogus", the unknown option is reported instead. This is why the negative numbers here are
// attached with an equals sign. "--lines=" does supply a value, an empty one, so the complaint
// comes from reading the number and not from a missing value.
INSTANTIATE_TEST_SUITE_P(
    Values, FaultyLine,
    ::testing::Values(
        Faulty{{"login", "--token"}, "a value is required for '--token <TOKEN>' but none was supplied",
               {}, std::nullopt},
        Faulty{{"logs", "app", "--lines"},
               "a value is required for " + lines_arg + " but none was supplied", {}, std::nullopt},
        Faulty{{"logs", "app", "-l", "-f"},
               "a value is required for " + lines_arg + " but none was supplied", {}, std::nullopt},
        Faulty{{"logs", "app", "--lines", "--", "5"},
               "a value is required for " + lines_arg + " but none was supplied", {}, std::nullopt},
        Faulty{{"logs", "app", "--lines", "--bogus"}, "unexpected argument '--bogus' found",
               {"to pass '--bogus' as a value, use '-- --bogus'"}, logs_usage},
        Faulty{{"logs", "app", "--lines", "-"},
               "invalid value '-' for " + lines_arg + ": invalid digit found in string", {},
               std::nullopt},
        Faulty{{"logs", "app", "--lines", "+"},
               "invalid value '+' for " + lines_arg + ": invalid digit found in string", {},
               std::nullopt},
        Faulty{{"logs", "app", "--lines", "12a"},
               "invalid value '12a' for " + lines_arg + ": invalid digit found in string", {},
               std::nullopt},
        Faulty{{"logs", "app", "--lines", " 5"},
               "invalid value ' 5' for " + lines_arg + ": invalid digit found in string", {},
               std::nullopt},
        Faulty{{"logs", "app", "--lines="},
               "invalid value '' for " + lines_arg + ": cannot parse integer from empty string", {},
               std::nullopt},
        Faulty{{"logs", "app", "-l="},
               "invalid value '' for " + lines_arg + ": cannot parse integer from empty string", {},
               std::nullopt},
        Faulty{{"logs", "app", "--lines", "4294967296"},
               "invalid value '4294967296' for " + lines_arg +
                   ": 4294967296 is not in 0..=4294967295",
               {}, std::nullopt},
        // The value is quoted as typed; the reason gives the plain number.
        Faulty{{"logs", "app", "--lines=-007"},
               "invalid value '-007' for " + lines_arg + ": -7 is not in 0..=4294967295", {},
               std::nullopt},
        Faulty{{"logs", "app", "--lines", "+4294967296"},
               "invalid value '+4294967296' for " + lines_arg +
                   ": 4294967296 is not in 0..=4294967295",
               {}, std::nullopt},
        Faulty{{"logs", "app", "--lines=-5"},
               "invalid value '-5' for " + lines_arg + ": -5 is not in 0..=4294967295", {},
               std::nullopt},
        Faulty{{"logs", "app", "--lines=-9223372036854775808"},
               "invalid value '-9223372036854775808' for " + lines_arg +
                   ": -9223372036854775808 is not in 0..=4294967295",
               {}, std::nullopt},
        Faulty{{"logs", "app", "--lines", "9223372036854775808"},
               "invalid value '9223372036854775808' for " + lines_arg +
                   ": number too large to fit in target type",
               {}, std::nullopt},
        Faulty{{"logs", "app", "--lines=-9223372036854775809"},
               "invalid value '-9223372036854775809' for " + lines_arg +
                   ": number too small to fit in target type",
               {}, std::nullopt},
        Faulty{{"logs", "app", "--lines", "99999999999999999999x"},
               "invalid value '99999999999999999999x' for " + lines_arg +
                   ": number too large to fit in target type",
               {}, std::nullopt}));

// An option counts as repeated however it is spelt: "-l 5" and "--lines=6" are the same one, and
// so are the two letters of "-ff". The message gives the long name, with its placeholder if it
// takes a value. Positionals in between make no difference, and a repeat is refused even if both
// values are fine, so the last one doesn't silently win.
INSTANTIATE_TEST_SUITE_P(
    Repeats, FaultyLine,
    ::testing::Values(
        Faulty{{"logs", "app", "--follow", "--follow"},
               "the argument '--follow' cannot be used multiple times", {}, logs_usage},
        Faulty{{"logs", "app", "-ff"}, "the argument '--follow' cannot be used multiple times", {},
               logs_usage},
        Faulty{{"logs", "app", "-l", "5", "--lines=6"},
               "the argument " + lines_arg + " cannot be used multiple times", {}, logs_usage},
        Faulty{{"login", "--token=a", "--token", "b"},
               "the argument '--token <TOKEN>' cannot be used multiple times", {},
               "velto login [OPTIONS]"},
        Faulty{{"deploy", "--no-wait", "app", "--no-wait"},
               "the argument '--no-wait' cannot be used multiple times", {},
               "velto deploy [OPTIONS] <PROJECT>"},
        Faulty{{"env", "unset", "app", "A", "--deploy", "--deploy"},
               "the argument '--deploy' cannot be used multiple times", {},
               "velto env unset [OPTIONS] <PROJECT> <KEYS>..."}));

INSTANTIATE_TEST_SUITE_P(
    MissingPositionals, FaultyLine,
    ::testing::Values(
        Faulty{{"deploy"}, "the following required arguments were not provided:\n  <PROJECT>", {},
               "velto deploy <PROJECT>"},
        Faulty{{"status", "--"}, "the following required arguments were not provided:\n  <PROJECT>",
               {}, "velto status <PROJECT>"},
        Faulty{{"logs", "-f", "--lines", "5"},
               "the following required arguments were not provided:\n  <PROJECT>", {},
               "velto logs --follow --lines <LINES> <PROJECT>"},
        Faulty{{"logs", "-l5", "-f"},
               "the following required arguments were not provided:\n  <PROJECT>", {},
               "velto logs --lines <LINES> --follow <PROJECT>"},
        Faulty{{"env", "set", "app"},
               "the following required arguments were not provided:\n  <PAIRS>...", {},
               "velto env set <PROJECT> <PAIRS>..."},
        Faulty{{"env", "set", "--deploy"},
               "the following required arguments were not provided:\n  <PROJECT>\n  <PAIRS>...", {},
               "velto env set --deploy <PROJECT> <PAIRS>..."},
        Faulty{{"env", "unset"},
               "the following required arguments were not provided:\n  <PROJECT>\n  <KEYS>...", {},
               "velto env unset <PROJECT> <KEYS>..."}));

// Each case breaks UTF-8 in another way: a byte that never occurs in it, an overlong form of zero,
// a surrogate, a code point above U+10FFFF and a sequence cut short. The check covers command
// names, positionals, attached option values and the words after "help". The message doesn't
// repeat the bad bytes, and the usage is that of the level reached when they were read.
INSTANTIATE_TEST_SUITE_P(
    InvalidText, FaultyLine,
    ::testing::Values(
        Faulty{{"status", "\xff"}, "invalid UTF-8 was detected in one or more arguments", {},
               "velto status <PROJECT>"},
        Faulty{{"env", "set", "app", "A=\xc0\x80"},
               "invalid UTF-8 was detected in one or more arguments", {},
               "velto env set [OPTIONS] <PROJECT> <PAIRS>..."},
        Faulty{{"\xed\xa0\x80"}, "invalid UTF-8 was detected in one or more arguments", {},
               "velto <COMMAND>"},
        Faulty{{"login", "--token=\xf4\x90\x80\x80"},
               "invalid UTF-8 was detected in one or more arguments", {}, "velto login [OPTIONS]"},
        Faulty{{"help", "env", "\xe2\x82"}, "invalid UTF-8 was detected in one or more arguments",
               {}, "velto env <COMMAND>"}));

// Several faults on one line: the first one read wins; after the last word a
// missing value comes before missing positionals.
INSTANTIATE_TEST_SUITE_P(
    FirstFaultWins, FaultyLine,
    ::testing::Values(
        Faulty{{"logs", "--bogus", "--lines=x"}, "unexpected argument '--bogus' found",
               {"to pass '--bogus' as a value, use '-- --bogus'"}, logs_usage},
        Faulty{{"logs", "--lines=x", "--bogus"},
               "invalid value 'x' for " + lines_arg + ": invalid digit found in string", {},
               std::nullopt},
        Faulty{{"status", "\xff", "extra"}, "invalid UTF-8 was detected in one or more arguments",
               {}, "velto status <PROJECT>"},
        Faulty{{"status", "a", "b", "\xff"}, "unexpected argument 'b' found", {},
               "velto status <PROJECT>"},
        Faulty{{"logs", "--lines"},
               "a value is required for " + lines_arg + " but none was supplied", {}, std::nullopt},
        Faulty{{"logs", "--bogus", "-h"}, "unexpected argument '--bogus' found",
               {"to pass '--bogus' as a value, use '-- --bogus'"}, logs_usage},
        Faulty{{"logs", "--lines", "-h"},
               "a value is required for " + lines_arg + " but none was supplied", {}, std::nullopt},
        Faulty{{"logs", "--follow", "--follow", "--lines=x"},
               "the argument '--follow' cannot be used multiple times", {}, logs_usage},
        Faulty{{"logs", "--lines=1", "--lines=x"},
               "the argument " + lines_arg + " cannot be used multiple times", {}, logs_usage}));

}  // namespace
}  // namespace velto::cli::test
