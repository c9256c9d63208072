// The generated completion scripts, loaded by each shell and asked to
// complete a command line as a user's TAB would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "commands/command_tree.h"
#include "install/install_tools.h"
#include "support/spawn.h"

namespace velto::test {
namespace {

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The words of `line` as bash splits them for completion; a line that ends
// in a space completes a new, empty word.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  if (line.ends_with(' ')) words.push_back("");
  return words;
}

RunResult bash_complete(const std::string& line) {
  std::string words;
  for (const std::string& word : words_of(line)) words += " " + shell_quoted(word);
  std::string script = "source " + shell_quoted((docs_dir / "velto.bash").string()) +
                       "\n"
                       "function=$(complete -p velto | sed -n 's/.*-F \\([^ ]*\\) .*/\\1/p')\n"
                       "[ -n \"$function\" ] || exit 3\n"
                       "COMP_WORDS=(" + words + ")\n"
                       "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                       "COMP_LINE=" + shell_quoted(line) + "\n"
                       "COMP_POINT=${#COMP_LINE}\n"
                       "\"$function\" velto \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
                       "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  return run_tool("/bin/bash", {"--norc", "--noprofile", "-c", script});
}

RunResult fish_complete(const std::string& line) {
  std::string script = "source " + shell_quoted((docs_dir / "velto.fish").string()) +
                       "; or exit 3; complete -C " + shell_quoted(line) + " | string replace -r '\\t.*' ''; exit 0";
  return run_tool("/usr/bin/fish", {"--no-config", "-c", script});
}

struct CompletionCase {
  const char* name;
  std::string line;
  std::vector<std::string> offered;  // sorted
  // The lines of zsh's list, sorted, where they are fewer than the matches:
  // an option's spellings are one line.
  std::optional<std::vector<std::string>> zsh_rows = std::nullopt;
};

void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

// The names a level's subcommands offer (never `help`) that begin with
// `prefix`, sorted, from the command table: a new command changes no case.
std::vector<std::string> commands_of(std::vector<std::string_view> path, std::string_view prefix = "") {
  const cli::CommandSpec* level = &commands::command_tree();
  for (std::string_view name : path) {
    level = &*std::ranges::find(level->subcommands, name, &cli::CommandSpec::name);
  }
  std::vector<std::string> names;
  for (const cli::CommandSpec& subcommand : level->subcommands) {
    if (!subcommand.is_help && subcommand.name.starts_with(prefix)) names.emplace_back(subcommand.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::string> every_command = commands_of({});
const std::vector<std::string> env_commands = commands_of({"env"});

const std::vector<CompletionCase> cases = {
    {"command_by_prefix", "velto st", commands_of({}, "st")},
    {"every_command", "velto ", every_command},
    {"env_subcommands", "velto env ", env_commands},
    {"options_after_a_project", "velto logs x --", {"--follow", "--help", "--lines"}},
    {"short_and_long_options",
     "velto logs x -",
     {"--follow", "--help", "--lines", "-f", "-h", "-l"},
     std::vector<std::string>{"--follow", "--help", "--lines"}},
    {"root_options", "velto --", {"--help", "--version"}},
    {"options_of_a_subcommand", "velto env set app --", {"--deploy", "--help"}},
    {"a_project_completes_nothing", "velto status ", {}},
    {"an_option_value_completes_nothing", "velto logs x --lines ", {}},
    {"a_grouped_option_value_completes_nothing", "velto logs x -fl ", {}},
    {"help_names_commands", "velto help lo", commands_of({}, "lo")},
    {"help_offers_every_command", "velto help ", every_command},
    {"help_walks_down_the_tree", "velto help env ", env_commands},
    {"help_of_env_offers_its_subcommands", "velto env help ", env_commands},
    {"help_of_a_command_without_subcommands_offers_nothing", "velto help logs ", {}},
    {"help_at_the_end_of_the_tree_offers_nothing", "velto help env set ", {}},
    {"a_given_flag_is_not_offered_again", "velto logs x --follow --", {"--help", "--lines"}},
    {"a_short_name_stands_for_its_long_one", "velto logs x -f -",
     {"--help", "--lines", "-h", "-l"}, std::vector<std::string>{"--help", "--lines"}},
    {"a_group_gives_each_of_its_names", "velto logs x -fl50 --", {"--help"}},
    {"a_value_given_with_equals", "velto logs x --lines=50 --", {"--follow", "--help"}},
    {"a_value_given_as_the_next_word", "velto logs x -l 50 --", {"--follow", "--help"}},
    {"a_given_flag_of_a_subcommand", "velto env unset app K --deploy --", {"--help"}},
};

// zsh's completion system takes a while to start, so one shell completes
// every case's line in turn; its output holds each case's matches, then "--".
const RunResult& zsh_run() {
  static const RunResult result = [] {
    std::vector<std::string> arguments{"-f", VELTO_ZSH_COMPLETE_SCRIPT, docs_dir.string()};
    for (const CompletionCase& c : cases) arguments.push_back(c.line);
    return run_tool("/usr/bin/zsh", arguments);
  }();
  return result;
}

// The matches, or with `rows` the lines of the list.
std::string zsh_matches(const std::string& line, bool rows = false) {
  std::istringstream in(zsh_run().out);
  std::string block;
  std::size_t index = 0;
  for (std::string output_line; std::getline(in, output_line);) {
    if (output_line != "--") {
      bool row = output_line.starts_with("ROW:");
      if (row == rows) block += (row ? output_line.substr(4) : output_line) + "\n";
      continue;
    }
    if (cases.at(index++).line == line) return block;
    block.clear();
  }
  return "(no answer)";
}

class Completion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(Completion, Bash) {
  RunResult r = bash_complete(GetParam().line);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(sorted_lines(r.out), GetParam().offered) << r.err;
}

TEST_P(Completion, Fish) {
  RunResult r = fish_complete(GetParam().line);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(sorted_lines(r.out), GetParam().offered) << r.err;
}

TEST_P(Completion, Zsh) {
  ASSERT_EQ(zsh_run().status, 0) << zsh_run().err;
  EXPECT_EQ(sorted_lines(zsh_matches(GetParam().line)), GetParam().offered) << zsh_run().err;
  EXPECT_EQ(sorted_lines(zsh_matches(GetParam().line, true)), GetParam().zsh_rows.value_or(GetParam().offered));
}

INSTANTIATE_TEST_SUITE_P(Lines, Completion, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::test
