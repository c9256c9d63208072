#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/command_table.h"

namespace velto::docs {

// One command of the tree as the shell completions and the man page see it:
// where it sits and what may follow it.
struct CommandLevel {
  const cli::CommandSpec* command = nullptr;
  std::string key;         // "root", "logs", "env", "env_set": a shell-safe name
  std::string usage_name;  // "velto", "velto logs", "velto env set"
  std::string parent_key;  // empty for the root
};

// Every command of the tree, depth first in display order, the root first.
std::vector<CommandLevel> command_levels();

// The lines `step` writes for each move from a command to one of its
// subcommands (every level but the root): a completion's walk of the words.
std::string steps(const std::vector<CommandLevel>& levels,
                  const std::function<std::string(const CommandLevel& level)>& step);

// "--lines", "-l": every spelling of a named argument.
std::vector<std::string> spellings(const cli::ArgumentSpec& argument);

// The spellings of the named arguments of `command` that take a value.
std::vector<std::string> value_option_spellings(const cli::CommandSpec& command);

// Every spelling of every named argument of `command`, in table order.
std::vector<std::string> option_spellings(const cli::CommandSpec& command);

bool takes_value(const cli::ArgumentSpec& argument);

// The command names offered after `level`: its subcommands, or for a `help`
// subcommand those it shows the help of. `help` itself is left out, like -h.
std::vector<const cli::CommandSpec*> next_commands(const CommandLevel& level,
                                                   const std::vector<CommandLevel>& levels);

}  // namespace velto::docs
