/*
 * Flattens the command tree into lists from which the documentation generators write their text.
 * command_levels() walks the tree depth first and gives each command a key; completion_levels()
 * builds on that list and adds, below each help command, the names that may follow it. steps()
 * turns the moves between those places into script lines, while the remaining functions read the
 * arguments of a single command. The lists hold pointers into the command tree, so the tree has to
 * outlive them.
 */
#include "command_levels.h"

#include <stdexcept>

#include "cli/usage.h"
#include "commands/command_tree.h"
#include "text/utf8.h"

namespace velto::docs {

namespace {

void add_levels(const cli::CommandSpec& command, const std::string& key, const std::string& usage_name,
                const std::string& parent_key, std::vector<CommandLevel>& levels) {
  // Added before its subcommands, which is what puts each parent ahead of its children in both
  // lists.
  levels.push_back({&command, key, usage_name, parent_key});
  for (const cli::CommandSpec& subcommand : command.subcommands) {
    std::string name(subcommand.name);
    // Children of the root take their bare name, deeper ones are prefixed: "env", then "env_set".
    // Testing parent_key as well as the key keeps a subcommand that happens to be called "root"
    // from being taken for the root itself.
    add_levels(subcommand, parent_key.empty() && key == "root" ? name : key + "_" + name,
               usage_name + " " + name, key, levels);
  }
}

// Leaving help out here also keeps add_help_walk() from descending into a help command.
std::vector<const cli::CommandSpec*> offered_subcommands(const cli::CommandSpec& command) {
  std::vector<const cli::CommandSpec*> result;
  for (const cli::CommandSpec& subcommand : command.subcommands) {
    if (!subcommand.is_help) result.push_back(&subcommand);
  }
  return result;
}

// The names after a `help` walk down from `command`, whose place is `key`.
void add_help_walk(const cli::CommandSpec& help, const cli::CommandSpec& command, const std::string& key,
                   std::vector<CompletionLevel>& levels) {
  for (const cli::CommandSpec* subcommand : offered_subcommands(command)) {
    std::string child_key = key + "_" + std::string(subcommand->name);
    // For `velto help env set` this adds "help_env" under "help" and then "help_env_set" under
    // "help_env". Each of them points at the help command, not at the one named, because the
    // options that may follow are still those of help.
    levels.push_back({child_key, key, std::string(subcommand->name), &help, offered_subcommands(*subcommand)});
    add_help_walk(help, *subcommand, child_key, levels);
  }
}

}  // namespace

std::vector<CommandLevel> command_levels() {
  std::vector<CommandLevel> levels;
  const cli::CommandSpec& root = commands::command_tree();
  add_levels(root, "root", std::string(root.name), "", levels);
  return levels;
}

std::vector<CompletionLevel> completion_levels() {
  const std::vector<CommandLevel> commands = command_levels();
  std::vector<CompletionLevel> levels;
  for (const CommandLevel& level : commands) {
    if (!level.command->is_help) {
      levels.push_back({level.key, level.parent_key, std::string(level.command->name), level.command,
                        offered_subcommands(*level.command)});
      continue;
    }
    // A help offers its parent's subcommands, so the parent is looked up by key. This relies on
    // help sitting below another command: the root's parent_key is empty and matches no entry.
    const cli::CommandSpec* parent = nullptr;
    for (const CommandLevel& candidate : commands) {
      if (candidate.key == level.parent_key) parent = candidate.command;
    }
    levels.push_back({level.key, level.parent_key, std::string(level.command->name), level.command,
                      offered_subcommands(*parent)});
    add_help_walk(*level.command, *parent, level.key, levels);
  }
  return levels;
}

std::string steps(const std::vector<CompletionLevel>& levels,
                  const std::function<std::string(const CompletionLevel& level)>& step) {
  std::string lines;
  for (const CompletionLevel& level : levels) {
    // No word leads to the root, so it has no step.
    if (!level.parent_key.empty()) lines += step(level);
  }
  return lines;
}

bool takes_value(const cli::ArgumentSpec& argument) { return argument.kind == cli::ArgumentKind::option; }

std::vector<std::string> spellings(const cli::ArgumentSpec& argument) {
  std::vector<std::string> result;
  // Zero stands for no short name. The name is a code point, appended as UTF-8, so it may take
  // more than one byte.
  if (argument.short_name != 0) {
    std::string short_name = "-";
    text::append_utf8(short_name, argument.short_name);
    result.push_back(short_name);
  }
  if (!argument.long_name.empty()) result.push_back("--" + std::string(argument.long_name));
  return result;
}

std::vector<const cli::ArgumentSpec*> named_arguments(const cli::CommandSpec& command) {
  std::vector<const cli::ArgumentSpec*> result;
  for (const cli::ArgumentSpec& argument : command.arguments) {
    if (!cli::is_named(argument)) continue;
    // The completions leave out what was given; one that may be given again
    // would need them to keep it.
    if (argument.count == cli::Count::one_or_more || argument.count == cli::Count::zero_or_more) {
      // Throwing stops the generator, so no script is written that would silently hide a
      // repeatable argument after its first use.
      throw std::logic_error("the completions do not offer '" + std::string(argument.id) + "' again");
    }
    result.push_back(&argument);
  }
  return result;
}

std::vector<std::string> value_option_spellings(const cli::CommandSpec& command) {
  std::vector<std::string> result;
  for (const cli::ArgumentSpec& argument : command.arguments) {
    // Goes through the arguments directly and not through named_arguments(), so a repeatable
    // option does not throw here.
    if (!takes_value(argument)) continue;
    for (std::string& spelling : spellings(argument)) result.push_back(std::move(spelling));
  }
  return result;
}

}  // namespace velto::docs
