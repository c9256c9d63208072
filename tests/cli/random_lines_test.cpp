/*
 * Feeds the parser random and oversized lines and checks the form of what comes back, not its
 * wording. expect_well_formed holds the rules for an ending: text that is not empty and closes
 * with a newline, no escape character, and a status that agrees with the stream. One test draws
 * short lines from a vocabulary of awkward words mixed with random bytes. The other builds very
 * long words and very many words, where slow or recursive handling would show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "commands/handlers.h"
#include "parse_outcome_text.h"

namespace velto::cli::test {
namespace {

// Whatever the words, a run ends in a command, a page or a report: never a
// crash, and every ending is well formed.
void expect_well_formed(const std::vector<std::string>& arguments) {
  ParseOutcome outcome = parse_arguments(commands::command_tree(), arguments, {});
  const Ending* ending = std::get_if<Ending>(&outcome);
  // A parsed command is a valid end too and has no text to check.
  if (ending == nullptr) return;
  std::vector<std::string> shortened;
  // Cuts each word to 40 bytes for the trace, as some callers pass words of a million characters.
  for (const std::string& argument : arguments) shortened.push_back(argument.substr(0, 40));
  SCOPED_TRACE(::testing::PrintToString(shortened));
  ASSERT_FALSE(ending->text.empty());
  EXPECT_EQ(ending->text.back(), '\n');
  // The default colour choice is passed above, so the text must carry no colour sequences.
  EXPECT_EQ(ending->text.find('\x1b'), std::string::npos);
  if (ending->status == 0) {
    EXPECT_EQ(ending->stream, platform::Stream::standard_output);
  } else {
    EXPECT_EQ(ending->status, 2);
    EXPECT_EQ(ending->stream, platform::Stream::standard_error);
  }
}

// The name of every command of the table, at every level.
void add_command_names(const CommandSpec& level, std::vector<std::string>& words) {
  // Each name goes in before those of its own subcommands, so nested names such as "set" are also
  // drawn without their parent in front.
  for (const CommandSpec& subcommand : level.subcommands) {
    words.emplace_back(subcommand.name);
    add_command_names(subcommand, words);
  }
}

TEST(RandomLines, AlwaysEndWell) {
  // Mixes valid options, near misses such as "deplyo", a number one above the 32-bit limit, bytes
  // that are not valid UTF-8 and the empty word.
  std::vector<std::string> vocabulary = {
      "app", "A=1", "-", "--", "-h", "--help", "-V", "--version", "-f", "-l",
      "-fl", "-l5", "-l=", "--lines", "--lines=", "--lines=-5", "=", "-=", "--=", "--=x",
      "--follow", "--follow=", "--no-wait", "--deploy", "--token", "--token=", "-x", "--bogus",
      "42", "+7", "4294967296", "deplyo", "\xff", "\xc3\xa9", "-\xc3\xa9", "\xed\xa0\x80", ""};
  add_command_names(commands::command_tree(), vocabulary);
  // The fixed seed makes a failing run repeatable with the same standard library; the distribution
  // below may give other numbers with another one.
  std::mt19937 random(20240611);
  auto pick = [&](std::size_t bound) {
    // The bound must be at least 1, since 0 - 1 would wrap round to the largest size_t. pick(8)
    // gives 0 to 7.
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::string> arguments = {"velto"};
    const std::size_t count = pick(8);
    for (std::size_t i = 0; i < count; ++i) {
      // About one word in six is made of raw bytes. They run from 1 to 255, so a zero byte, which
      // no real command line can hold, does not occur.
      if (pick(6) == 0) {
        std::string bytes;
        // Any byte but ESC, so that an escape in the output can only be our own.
        for (std::size_t n = pick(6); n > 0; --n) bytes.push_back(static_cast<char>(1 + pick(255)));
        std::replace(bytes.begin(), bytes.end(), '\x1b', '[');
        arguments.push_back(bytes);
      } else {
        arguments.push_back(vocabulary[pick(vocabulary.size())]);
      }
    }
    expect_well_formed(arguments);
    // The assertion in the helper returns only from the helper, so the loop has to stop here or
    // one fault could be reported thousands of times.
    if (HasFailure()) return;
  }
}

TEST(RandomLines, LongAndManyWords) {
  const std::string long_word(1 << 20, 'x');
  expect_well_formed({"velto", long_word});
  expect_well_formed({"velto", "--" + long_word, "logs"});
  expect_well_formed({"velto", "logs", "app", "-l" + std::string(100000, '9')});
  expect_well_formed({"velto", "logs", "app", "-" + long_word});

  std::vector<std::string> many = {"velto", "env", "set", "app"};
  for (int i = 0; i < 5000; ++i) many.push_back("K" + std::to_string(i) + "=v");
  ParseOutcome outcome = parse_arguments(commands::command_tree(), many, {});
  // Must be an assertion that ends the test, because std::get below throws if the line was
  // refused.
  ASSERT_TRUE(std::holds_alternative<ParsedCommand>(outcome));
  const std::vector<std::string> pairs = values(std::get<ParsedCommand>(outcome), commands::pairs_argument);
  EXPECT_EQ(pairs.size(), 5000u);
  EXPECT_EQ(pairs.back(), "K4999=v");

  // The same line goes on with an unknown option after thousands of good words, followed by 5000
  // command names.
  many.push_back("--deploy");
  many.push_back("--bogus");
  for (int i = 0; i < 5000; ++i) many.push_back("logs");
  expect_well_formed(many);
}

}  // namespace
}  // namespace velto::cli::test
