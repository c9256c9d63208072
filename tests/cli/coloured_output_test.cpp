/*
 * Checks the exact text, styles included, that the command line parser produces when it ends with
 * a message instead of a command to run. The table compares whole messages with colour on for both
 * streams. The tests after it vary one stream at a time, first the colour choice and then the form
 * in which typed words are shown.
 */
#include <gtest/gtest.h>

#include "parse_outcome_text.h"

namespace velto::cli::test {
namespace {

const std::string B = "\x1b[1m";              // literal names
const std::string E = "\x1b[1m\x1b[31m";      // "error:"
const std::string H = "\x1b[1m\x1b[4m";       // headings
const std::string Y = "\x1b[33m";             // offending input
const std::string G = "\x1b[32m";             // tips, suggestions, missing arguments
// Ends all styles at once, so the bold and red of an error label need a single reset.
const std::string R = "\x1b[0m";

// Shared ending of the error cases. It opens with a line break, so the text before it must not end
// in one.
const std::string more = "\n\nFor more information, try '" + B + "--help" + R + "'.\n";

struct Coloured {
  std::vector<std::string> words;
  std::string expected;
};

// The cases have no name, so the typed words identify a failing one.
void PrintTo(const Coloured& c, std::ostream* os) { *os << ::testing::PrintToString(c.words); }

class ColouredEnding : public ::testing::TestWithParam<Coloured> {};

TEST_P(ColouredEnding, ColoursEachRole) {
  // Both are on because the table mixes pages for standard output with errors for standard error.
  const ColourChoice both{Colour::on, Colour::on};
  // std::get throws if the result is not an Ending, so words that parse as a runnable command fail
  // the test.
  EXPECT_EQ(std::get<Ending>(parse(GetParam().words, both)).text, GetParam().expected);
}

// Spaces count here, and columns line up by visible width: "--lines <LINES>" is 15 characters plus
// 2 spaces, so "--follow" takes 9 spaces and "--help" 11 to reach the same column. Style codes do
// not count towards that width. The version line stays plain even with colour on.
INSTANTIATE_TEST_SUITE_P(
    Colour, ColouredEnding,
    ::testing::Values(
        Coloured{{"deplyo", "app"},
                 E + "error:" + R + " unrecognized subcommand '" + Y + "deplyo" + R + "'\n\n  " + G +
                     "tip:" + R + " a similar subcommand exists: '" + G + "deploy" + R + "'\n\n" +
                     H + "Usage:" + R + " " + B + "velto" + R + " <COMMAND>" + more},
        Coloured{{"logs", "-f"},
                 E + "error:" + R + " the following required arguments were not provided:\n  " +
                     G + "<PROJECT>" + R + "\n\n" + H + "Usage:" + R + " " + B + "velto logs" + R +
                     " " + B + "--follow" + R + " <PROJECT>" + more},
        Coloured{{"logs", "app", "--lines=x"},
                 E + "error:" + R + " invalid value '" + Y + "x" + R + "' for '" + B +
                     "--lines <LINES>" + R + "': invalid digit found in string" + more},
        Coloured{{"login", "--token"},
                 E + "error:" + R + " a value is required for '" + B + "--token <TOKEN>" + R +
                     "' but none was supplied" + more},
        Coloured{{"logs", "app", "-ff"},
                 E + "error:" + R + " the argument '" + Y + "--follow" + R +
                     "' cannot be used multiple times\n\n" + H + "Usage:" + R + " " + B +
                     "velto logs" + R + " [OPTIONS] <PROJECT>" + more},
        Coloured{{"status", "-x"},
                 E + "error:" + R + " unexpected argument '" + Y + "-x" + R + "' found\n\n  " + G +
                     "tip:" + R + " to pass '" + Y + "-x" + R + "' as a value, use '" + G +
                     "-- -x" + R + "'\n\n" + H + "Usage:" + R + " " + B + "velto status" + R +
                     " <PROJECT>" + more},
        Coloured{{"--", "env"},
                 E + "error:" + R + " unexpected argument '" + Y + "env" + R + "' found\n\n  " + G +
                     "tip:" + R + " subcommand '" + G + "env" + R +
                     "' exists; to use it, remove the '" + Y + "--" + R + "' before it\n\n" + H +
                     "Usage:" + R + " " + B + "velto" + R + " <COMMAND>" + more},
        Coloured{{"--follow", "logs"},
                 E + "error:" + R + " unexpected argument '" + Y + "--follow" + R +
                     "' found\n\n  " + G + "tip:" + R + " '" + G + "logs --follow" + R +
                     "' exists\n\n" + H + "Usage:" + R + " " + B + "velto" + R + " <COMMAND>" +
                     more},
        Coloured{{"logs", "--help"},
                 "Show project logs\n\n" + H + "Usage:" + R + " " + B + "velto logs" + R +
                     " [OPTIONS] <PROJECT>\n\n" + H + "Arguments:" + R + "\n  <PROJECT>\n\n" + H +
                     "Options:" + R + "\n  " + B + "-l" + R + ", " + B + "--lines" + R +
                     " <LINES>  Number of lines (20 to 1000) [default: 100]\n  " + B + "-f" + R +
                     ", " + B + "--follow" + R + "         Keep watching for new lines\n  " + B +
                     "-h" + R + ", " + B + "--help" + R + "           Print help\n"},
        Coloured{{"help", "env"},
                 "Read and change environment variables\n\n" + H + "Usage:" + R + " " + B +
                     "velto env" + R + " <COMMAND>\n\n" + H + "Commands:" + R + "\n  " + B +
                     "list" + R + "   List variables\n  " + B + "set" + R +
                     "    Set one or more variables: velto env set my-app KEY=value OTHER=value\n  " +
                     B + "unset" + R + "  Remove variables\n  " + B + "help" + R +
                     "   Print this message or the help of the given subcommand(s)\n\n" + H +
                     "Options:" + R + "\n  " + B + "-h" + R + ", " + B + "--help" + R +
                     "  Print help\n"},
        Coloured{{"-V"}, "velto " VELTO_VERSION "\n"}));

// Each ending is coloured by the choice for the stream it goes to.
TEST(ColouredEnding, FollowsTheChoiceOfItsStream) {
  // The first member is the choice for standard output, the second for standard error.
  const ColourChoice only_output{Colour::on, Colour::off};
  const ColourChoice only_errors{Colour::off, Colour::on};
  // Looking for a bare escape byte in the result is enough, since the words passed below contain
  // none.
  auto text = [](std::vector<std::string> words, ColourChoice choice) {
    return std::get<Ending>(parse(std::move(words), choice)).text;
  };
  // A requested help page goes to standard output, so turning on colour for errors alone leaves it
  // plain.
  EXPECT_NE(text({"--help"}, only_output).find('\x1b'), std::string::npos);
  EXPECT_EQ(text({"--help"}, only_errors).find('\x1b'), std::string::npos);
  // An error is the reverse case: only the choice for standard error affects it.
  EXPECT_EQ(text({"deplyo"}, only_output).find('\x1b'), std::string::npos);
  EXPECT_NE(text({"deplyo"}, only_errors).find('\x1b'), std::string::npos);
  // The page of a missing command goes to standard error.
  EXPECT_EQ(text({"env"}, only_output).find('\x1b'), std::string::npos);
  EXPECT_NE(text({"env"}, only_errors).find('\x1b'), std::string::npos);
}

// Words the user typed appear in the form of their stream; the styles stay.
TEST(ColouredEnding, ShowsTypedWordsInTheFormOfTheirStream) {
  const ColourChoice both{Colour::on, Colour::on};
  // Same order as the colour choice: output as sent, errors escaped.
  const text::StreamForms escaped_errors{text::TextForm::as_sent, text::TextForm::escaped};
  auto text = [&](std::vector<std::string> words) {
    // parse_arguments expects the program name first; the calls below list only what follows it.
    words.insert(words.begin(), "velto");
    return std::get<Ending>(parse_arguments(commands::command_tree(), words, both, escaped_errors)).text;
  };
  // The typed escape byte becomes the visible text \e while the style codes around it stay real,
  // so typed words cannot pass for styling.
  EXPECT_EQ(text({"\x1b]0;x\x07"}), E + "error:" + R + " unrecognized subcommand '" + Y + "\\e]0;x\\x07" + R +
                                         "'\n\n" + H + "Usage:" + R + " " + B + "velto" + R + " <COMMAND>" + more);
  // This message repeats the typed word twice, as the unexpected argument and in the tip, and both
  // places must be escaped.
  const std::string dash = text({"logs", "app", "--\x1b[2J"});
  EXPECT_NE(dash.find("'" + Y + "--\\e[2J" + R + "'"), std::string::npos) << dash;
  EXPECT_NE(dash.find("'" + G + "-- --\\e[2J" + R + "'"), std::string::npos) << dash;
  // Searches for the whole typed sequence, as a bare escape byte also occurs in the styles.
  EXPECT_EQ(dash.find("\x1b[2J"), std::string::npos) << dash;
  // A carriage return could move the cursor back over the message, so it is shown as \r.
  const std::string value = text({"logs", "app", "--lines=\r9"});
  EXPECT_NE(value.find("'" + Y + "\\r9" + R + "'"), std::string::npos) << value;
  // Standard output keeps the words as typed.
  const text::StreamForms escaped_output{text::TextForm::escaped, text::TextForm::as_sent};
  // The message for an unrecognized word goes to standard error, whose form is as_sent here, so
  // the raw bytes come back although the form for output is escaped.
  const auto ending = std::get<Ending>(parse_arguments(commands::command_tree(), {"velto", "\x1b]0;x"}, both,
                                                       escaped_output));
  EXPECT_NE(ending.text.find("\x1b]0;x"), std::string::npos);
}

}  // namespace
}  // namespace velto::cli::test
