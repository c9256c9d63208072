#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/parse_arguments.h"
#include "cli/parsed_command.h"
#include "commands/command_tree.h"

namespace velto::cli::test {

// The words that lead from `level` to `chosen`, "" when it is not below it.
inline bool path_to(const CommandSpec& level, const CommandSpec* chosen, std::string& path) {
  for (const CommandSpec& subcommand : level.subcommands) {
    std::string below = path + std::string(subcommand.name) + " ";
    if (&subcommand == chosen || path_to(subcommand, chosen, below)) {
      path = std::move(below);
      return true;
    }
  }
  return false;
}

// A parsed command as one line of text, so tables can state what they expect:
// its words, then each argument in table order as id=value; a value given
// by name is quoted ('-' when absent), several values are listed in [].
inline std::string describe(const ParsedCommand& parsed) {
  std::string path;
  path_to(commands::command_tree(), parsed.command, path);
  std::string text = path.substr(0, path.size() - 1);
  for (const ArgumentSpec& argument : parsed.command->arguments) {
    if (argument.kind == ArgumentKind::help) continue;
    const GivenArgument* given = find_given(parsed, argument.id);
    text += " " + std::string(argument.id) + "=";
    if (argument.kind == ArgumentKind::flag) {
      text += given ? "true" : "false";
    } else if (argument.value_type == ValueType::unsigned32) {
      text += given && given->number ? std::to_string(*given->number) : "-";
    } else if (argument.count == Count::one_or_more) {
      text += "[";
      for (std::size_t i = 0; given && i < given->values.size(); ++i) text += (i ? "," : "") + given->values[i];
      text += "]";
    } else if (argument.kind == ArgumentKind::option) {
      text += given && !given->values.empty() ? "'" + given->values.front() + "'" : "-";
    } else {
      text += given && !given->values.empty() ? given->values.front() : "";
    }
  }
  return text;
}

// The arguments after the invocation path "velto".
inline ParseOutcome parse(std::vector<std::string> words, ColourChoice colours = {}) {
  words.insert(words.begin(), "velto");
  return parse_arguments(commands::command_tree(), words, colours);
}

inline std::string describe(const ParseOutcome& outcome) {
  if (const auto* parsed = std::get_if<ParsedCommand>(&outcome)) return describe(*parsed);
  const Ending& ending = std::get<Ending>(outcome);
  return std::string(ending.stream == platform::Stream::standard_output ? "stdout" : "stderr") +
         " status " + std::to_string(ending.status) + ":\n" + ending.text;
}

}  // namespace velto::cli::test
