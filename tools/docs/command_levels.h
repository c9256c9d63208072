#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/command_table.h"

namespace velto::docs {

// One command of the tree as the man page sees it: where it sits.
struct CommandLevel {
  const cli::CommandSpec* command = nullptr;
  std::string key;         // "root", "logs", "env", "env_set": a shell-safe name
  std::string usage_name;  // "velto", "velto logs", "velto env set"
  std::string parent_key;  // empty for the root
};

// Every command of the tree, depth first in display order, the root first.
std::vector<CommandLevel> command_levels();

// A place a completion's walk of the words can reach: a command, or the
// names after a `help` subcommand, which walk the tree below that help's
// parent (`velto help env` offers what `velto env` does).
struct CompletionLevel {
  std::string key;         // shell-safe, "root" for the start
  std::string parent_key;  // empty for the root
  std::string word;        // the word that leads from the parent here
  const cli::CommandSpec* command = nullptr;          // whose named arguments may follow
  std::vector<const cli::CommandSpec*> next_commands;  // the names offered here, `help` left out like -h
};

// Every place of the walk, the root first and each after its parent.
std::vector<CompletionLevel> completion_levels();

// The lines `step` writes for each move from a place to one of its
// children (every level but the root): a completion's walk of the words.
std::string steps(const std::vector<CompletionLevel>& levels,
                  const std::function<std::string(const CompletionLevel& level)>& step);

// "-l", "--lines": every spelling of a named argument, the short one first.
std::vector<std::string> spellings(const cli::ArgumentSpec& argument);

// The named arguments of `command`, each given at most once: once one of
// its spellings is on the line, none of them is offered again.
std::vector<const cli::ArgumentSpec*> named_arguments(const cli::CommandSpec& command);

// The spellings of the named arguments of `command` that take a value.
std::vector<std::string> value_option_spellings(const cli::CommandSpec& command);

bool takes_value(const cli::ArgumentSpec& argument);

}  // namespace velto::docs
