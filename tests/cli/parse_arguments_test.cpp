/*
 * Checks that valid lines yield the right command with the right argument values. Each case pairs
 * the words after the program name with the one-line text that describe() builds from the parsed
 * command. That text lists every argument of the command except help, so a case also pins the ones
 * that were not given, such as lines=100 or token=-. A line that is wrongly refused shows up as a
 * report text in the comparison, not as an exception.
 */
#include <gtest/gtest.h>

#include "parse_outcome_text.h"

namespace velto::cli::test {
namespace {

// One valid line and the text it must give. In that text an option value is quoted and a
// positional is not, so token='-' is a dash that was typed while token=- means no token.
struct Accepted {
  std::vector<std::string> words;
  std::string expected;
};

// Prints only the words, which are enough to find the case; the comparison itself shows both
// texts.
void PrintTo(const Accepted& c, std::ostream* os) { *os << ::testing::PrintToString(c.words); }

class AcceptedLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedLine, YieldsTheCommand) {
  EXPECT_EQ(describe(parse(GetParam().words)), GetParam().expected);
}

// Short options are read letter by letter until one takes a value. In "-fl50" f is a flag, so
// reading goes on to l, which takes the rest, 50; in "-fl 50" nothing is left, so l takes the next
// word. An equals sign after the letter is dropped, so "-l=50" is also 50. A long option splits at
// its first equals sign only: "--token=a=b" gives a=b. After "--" each word is a positional, even
// "--deploy" or a second "--". Command names lose their meaning once a command without subcommands
// is reached: "deploy logs" deploys a project called logs.
INSTANTIATE_TEST_SUITE_P(
    Parser, AcceptedLine,
    ::testing::Values(
        Accepted{{"login"}, "login token=-"},
        Accepted{{"login", "--token", "vlt_a"}, "login token='vlt_a'"},
        Accepted{{"login", "--token=vlt_a"}, "login token='vlt_a'"},
        Accepted{{"login", "--token="}, "login token=''"},
        Accepted{{"login", "--token", ""}, "login token=''"},
        Accepted{{"login", "--token", "-"}, "login token='-'"},
        Accepted{{"login", "--token=a=b"}, "login token='a=b'"},
        Accepted{{"login", "--token=--x"}, "login token='--x'"},
        Accepted{{"logout"}, "logout"},
        Accepted{{"whoami"}, "whoami"},
        Accepted{{"projects"}, "projects"},
        Accepted{{"status", "shop"}, "status project=shop"},
        Accepted{{"status", "-"}, "status project=-"},
        Accepted{{"status", ""}, "status project="},
        Accepted{{"status", "--", "-x"}, "status project=-x"},
        Accepted{{"status", "--", "--"}, "status project=--"},
        Accepted{{"status", "\xc4\x89u \xf0\x9f\x98\x80"}, "status project=\xc4\x89u \xf0\x9f\x98\x80"},
        Accepted{{"status", "Help"}, "status project=Help"},
        Accepted{{"deploy", "shop"}, "deploy project=shop no_wait=false"},
        Accepted{{"deploy", "shop", "--no-wait"}, "deploy project=shop no_wait=true"},
        Accepted{{"deploy", "--no-wait", "shop"}, "deploy project=shop no_wait=true"},
        Accepted{{"deploy", "logs"}, "deploy project=logs no_wait=false"},
        Accepted{{"logs", "app"}, "logs project=app lines=100 follow=false"},
        Accepted{{"logs", "app", "--lines", "5"}, "logs project=app lines=5 follow=false"},
        Accepted{{"logs", "app", "--lines", "0"}, "logs project=app lines=0 follow=false"},
        Accepted{{"logs", "app", "--lines", "+50"}, "logs project=app lines=50 follow=false"},
        Accepted{{"logs", "app", "--lines=-0"}, "logs project=app lines=0 follow=false"},
        Accepted{{"logs", "app", "--lines", "0004294967295"},
                 "logs project=app lines=4294967295 follow=false"},
        Accepted{{"logs", "app", "-fl50"}, "logs project=app lines=50 follow=true"},
        Accepted{{"logs", "app", "-fl", "50"}, "logs project=app lines=50 follow=true"},
        Accepted{{"logs", "app", "-l=50"}, "logs project=app lines=50 follow=false"},
        Accepted{{"logs", "-l", "7", "app", "-f"}, "logs project=app lines=7 follow=true"},
        Accepted{{"logs", "--follow", "app"}, "logs project=app lines=100 follow=true"},
        Accepted{{"logs", "app", "-l", "9"}, "logs project=app lines=9 follow=false"},
        Accepted{{"logs", "--", "-app"}, "logs project=-app lines=100 follow=false"},
        Accepted{{"env", "list", "shop"}, "env list project=shop"},
        Accepted{{"env", "set", "app", "A=1"}, "env set project=app pairs=[A=1] deploy=false"},
        Accepted{{"env", "set", "--deploy", "app", "A=1", "B=2"},
                 "env set project=app pairs=[A=1,B=2] deploy=true"},
        Accepted{{"env", "set", "app", "--", "-X=1"}, "env set project=app pairs=[-X=1] deploy=false"},
        Accepted{{"env", "set", "app", "A=1", "--", "--deploy"},
                 "env set project=app pairs=[A=1,--deploy] deploy=false"},
        Accepted{{"env", "set", "app", "list", "help"},
                 "env set project=app pairs=[list,help] deploy=false"},
        Accepted{{"env", "unset", "app", "A", "B", "C", "--deploy"},
                 "env unset project=app keys=[A,B,C] deploy=true"},
        Accepted{{"env", "unset", "app", "A", "--deploy", "B"},
                 "env unset project=app keys=[A,B] deploy=true"}));

}  // namespace
}  // namespace velto::cli::test
