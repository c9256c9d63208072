/*
 * Checks which command lines end in a help page, the version line or a missing-command page, and
 * on which stream and status. The parameterised test turns each outcome into text with describe()
 * and compares it with that of a reference line, so the wording of the pages isn't repeated here.
 * The plain tests take the Ending out of the outcome instead. There std::get throws, and so fails
 * the test, if a line parses as a command. Tests about the invocation path call parse_arguments
 * directly, because parse() puts "velto" in front of the words.
 */
#include <gtest/gtest.h>

#include "parse_outcome_text.h"

namespace velto::cli::test {
namespace {

// Every way of asking for one page gives that page, byte for byte (the pages
// themselves are pinned by the black-box tests).
struct SamePage {
  // The line whose page sets the expectation. It must itself end on standard output with status 0,
  // which the test asserts first.
  std::vector<std::string> reference;
  std::vector<std::vector<std::string>> alternatives;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is named by its reference
// line instead of by the raw bytes of the struct.
void PrintTo(const SamePage& c, std::ostream* os) { *os << ::testing::PrintToString(c.reference); }

class HelpRequest : public ::testing::TestWithParam<SamePage> {};

TEST_P(HelpRequest, ShowsTheSamePageOnStandardOutput) {
  const std::string expected = describe(parse(GetParam().reference));
  // Without this check a reference and its alternatives that all failed with the same report would
  // count as equal.
  ASSERT_TRUE(expected.starts_with("stdout status 0:\n")) << expected;
  for (const auto& words : GetParam().alternatives) {
    EXPECT_EQ(describe(parse(words)), expected) << ::testing::PrintToString(words);
  }
}

// The first letter that ends the run wins within a cluster: "-hV" shows help, not the version, and
// "-hx" never gets to complain about x. The same holds across words, as "logs -h --bogus" shows.
INSTANTIATE_TEST_SUITE_P(
    Parser, HelpRequest,
    ::testing::Values(
        SamePage{{"--help"}, {{"-h"}, {"help"}, {"-hV"}, {"-hx"}}},
        SamePage{{"env", "set", "--help"},
                 {{"help", "env", "set"}, {"env", "help", "set"}, {"env", "set", "-h"},
                  {"env", "set", "app", "--deploy", "-h"}}},
        SamePage{{"env", "--help"}, {{"help", "env"}, {"env", "help"}, {"env", "-h"}}},
        // Help comes before the check for missing positionals.
        SamePage{{"deploy", "-h"}, {{"help", "deploy"}, {"deploy", "--help"}}},
        SamePage{{"logs", "--help"},
                 {{"logs", "-fh"}, {"logs", "app", "-l5", "-h"}, {"logs", "-h", "--bogus"}}}));

TEST(HelpRequest, VersionOnlyAtTheRoot) {
  EXPECT_EQ(describe(parse({"-V"})), "stdout status 0:\nvelto " VELTO_VERSION "\n");
  // The version ends the run, so the command after it is not carried out.
  EXPECT_EQ(describe(parse({"--version", "deploy"})), "stdout status 0:\nvelto " VELTO_VERSION "\n");
  // The version line says "velto" whatever name the program was started under, unlike the usage
  // line.
  EXPECT_EQ(describe(parse_arguments(commands::command_tree(), {"/opt/bin/other-name", "-V"}, {})),
            "stdout status 0:\nvelto " VELTO_VERSION "\n");
  EXPECT_TRUE(describe(parse({"env", "-V"})).starts_with("stderr status 2:\nerror: unexpected"));
}

// A level with subcommands that receives none shows its page on standard error.
TEST(HelpRequest, MissingCommandShowsThePageOnStandardError) {
  struct Case {
    std::vector<std::string> words, page;
  };
  // A lone "--" is no command, so it gives the same page as no words at all.
  for (const Case& c : {Case{{}, {"--help"}}, Case{{"--"}, {"--help"}},
                        Case{{"env"}, {"env", "--help"}}, Case{{"env", "--"}, {"env", "--help"}}}) {
    const auto page = std::get<Ending>(parse(c.page));
    const auto ending = std::get<Ending>(parse(c.words));
    EXPECT_EQ(ending.text, page.text);
    EXPECT_EQ(ending.stream, platform::Stream::standard_error);
    EXPECT_EQ(ending.status, 2);
  }
}

TEST(HelpRequest, UsageNameComesFromTheInvocationPath) {
  // Only the last part of the path is used, with its extension: "/usr/local/bin/vt.exe" becomes
  // "vt.exe".
  const auto ending =
      std::get<Ending>(parse_arguments(commands::command_tree(), {"/usr/local/bin/vt.exe", "env", "set"}, {}));
  EXPECT_EQ(ending.text,
            "error: the following required arguments were not provided:\n"
            "  <PROJECT>\n  <PAIRS>...\n\n"
            "Usage: vt.exe env set <PROJECT> <PAIRS>...\n\n"
            "For more information, try '--help'.\n");
}

TEST(HelpRequest, AnEmptyArgumentListIsTheRootWithoutCommand) {
  // Not even an invocation path is given here, so the usage line has to fall back on "velto".
  const auto ending = std::get<Ending>(parse_arguments(commands::command_tree(), {}, {}));
  EXPECT_EQ(ending.status, 2);
  EXPECT_TRUE(ending.text.find("Usage: velto <COMMAND>\n") != std::string::npos);
}

}  // namespace
}  // namespace velto::cli::test
