#include "command_levels.h"

#include "cli/usage.h"
#include "commands/command_tree.h"
#include "text/utf8.h"

namespace velto::docs {

namespace {

void add_levels(const cli::CommandSpec& command, const std::string& key, const std::string& usage_name,
                const std::string& parent_key, std::vector<CommandLevel>& levels) {
  levels.push_back({&command, key, usage_name, parent_key});
  for (const cli::CommandSpec& subcommand : command.subcommands) {
    std::string name(subcommand.name);
    add_levels(subcommand, parent_key.empty() && key == "root" ? name : key + "_" + name,
               usage_name + " " + name, key, levels);
  }
}

}  // namespace

std::vector<CommandLevel> command_levels() {
  std::vector<CommandLevel> levels;
  const cli::CommandSpec& root = commands::command_tree();
  add_levels(root, "root", std::string(root.name), "", levels);
  return levels;
}

std::string steps(const std::vector<CommandLevel>& levels,
                  const std::function<std::string(const CommandLevel& level)>& step) {
  std::string lines;
  for (const CommandLevel& level : levels) {
    if (!level.parent_key.empty()) lines += step(level);
  }
  return lines;
}

bool takes_value(const cli::ArgumentSpec& argument) { return argument.kind == cli::ArgumentKind::option; }

std::vector<std::string> spellings(const cli::ArgumentSpec& argument) {
  std::vector<std::string> result;
  if (argument.short_name != 0) {
    std::string short_name = "-";
    text::append_utf8(short_name, argument.short_name);
    result.push_back(short_name);
  }
  if (!argument.long_name.empty()) result.push_back("--" + std::string(argument.long_name));
  return result;
}

std::vector<std::string> value_option_spellings(const cli::CommandSpec& command) {
  std::vector<std::string> result;
  for (const cli::ArgumentSpec& argument : command.arguments) {
    if (!takes_value(argument)) continue;
    for (std::string& spelling : spellings(argument)) result.push_back(std::move(spelling));
  }
  return result;
}

std::vector<std::string> option_spellings(const cli::CommandSpec& command) {
  std::vector<std::string> result;
  for (const cli::ArgumentSpec& argument : command.arguments) {
    if (!cli::is_named(argument)) continue;
    for (std::string& spelling : spellings(argument)) result.push_back(std::move(spelling));
  }
  return result;
}

std::vector<const cli::CommandSpec*> next_commands(const CommandLevel& level,
                                                   const std::vector<CommandLevel>& levels) {
  std::vector<const cli::CommandSpec*> result;
  const cli::CommandSpec* parent = level.command;
  if (level.command->is_help) {
    for (const CommandLevel& candidate : levels) {
      if (candidate.key == level.parent_key) parent = candidate.command;
    }
  }
  for (const cli::CommandSpec& subcommand : parent->subcommands) {
    if (!subcommand.is_help) result.push_back(&subcommand);
  }
  return result;
}

}  // namespace velto::docs
