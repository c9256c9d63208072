/*
 * Checks decide_colour against a table of environments, each paired with a terminal or a pipe. The
 * cases fix an order of precedence: a non-empty no_color wins, then a non-empty clicolor_force,
 * and after those the terminal, clicolor and a dumb term decide.
 */
#include <gtest/gtest.h>

#include "cli/colour_choice.h"

namespace velto::cli {
namespace {

struct Rule {
  std::string name;
  // Members left out of the initialiser keep their defaults. Unset and empty can differ: an empty
  // ci still turns colour on for a dumb terminal.
  ColourEnvironment environment;
  Terminal terminal;
  Colour expected;
};

void PrintTo(const Rule& c, std::ostream* os) { *os << c.name; }

class ColourRule : public ::testing::TestWithParam<Rule> {};

TEST_P(ColourRule, DecidesInOrder) {
  EXPECT_EQ(decide_colour(GetParam().environment, GetParam().terminal), GetParam().expected)
      << GetParam().name;
}

using T = Terminal;
using C = Colour;

INSTANTIATE_TEST_SUITE_P(
    Colour, ColourRule,
    ::testing::Values(
        Rule{"terminal", {}, T::yes, C::on}, Rule{"pipe", {}, T::no, C::off},
        Rule{"no_color beats force", {.no_color = "1", .clicolor_force = "1"}, T::yes, C::off},
        Rule{"empty no_color ignored", {.no_color = ""}, T::yes, C::on},
        Rule{"force on a pipe", {.clicolor_force = "1"}, T::no, C::on},
        Rule{"force 0 is still non-empty", {.clicolor_force = "0"}, T::no, C::on},
        Rule{"empty force ignored", {.clicolor_force = ""}, T::no, C::off},
        Rule{"force beats clicolor 0", {.clicolor_force = "1", .clicolor = "0"}, T::no, C::on},
        Rule{"clicolor 0", {.clicolor = "0"}, T::yes, C::off},
        Rule{"clicolor 1 on a pipe", {.clicolor = "1"}, T::no, C::off},
        Rule{"term set", {.term = "xterm-256color"}, T::yes, C::on},
        Rule{"term empty", {.term = ""}, T::yes, C::on},
        Rule{"dumb", {.term = "dumb"}, T::yes, C::off},
        Rule{"dumb with clicolor", {.clicolor = "1", .term = "dumb"}, T::yes, C::on},
        Rule{"dumb with empty clicolor", {.clicolor = "", .term = "dumb"}, T::yes, C::on},
        Rule{"dumb with clicolor 0", {.clicolor = "0", .term = "dumb", .ci = "1"}, T::yes, C::off},
        Rule{"dumb in ci", {.term = "dumb", .ci = ""}, T::yes, C::on},
        Rule{"dumb in ci on a pipe", {.term = "dumb", .ci = "1"}, T::no, C::off}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "force on a pipe" becomes
      // "force_on_a_pipe". Names must still differ after this.
      std::string name = info.param.name;
      for (char& c : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace velto::cli
