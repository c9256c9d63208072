#pragma once

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "cli/parse_arguments.h"

namespace velto::cli::test {

// A parsed command as one line of text, so tables can state what they expect.
inline std::string describe(const Cli& cli) {
  auto list = [](const std::vector<std::string>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
    return text + "]";
  };
  auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
  return std::visit(
      [&](const auto& command) -> std::string {
        using T = std::decay_t<decltype(command)>;
        if constexpr (std::is_same_v<T, Login>) {
          return "login token=" + (command.token ? "'" + *command.token + "'" : std::string("-"));
        } else if constexpr (std::is_same_v<T, Logout>) {
          return "logout";
        } else if constexpr (std::is_same_v<T, Whoami>) {
          return "whoami";
        } else if constexpr (std::is_same_v<T, Projects>) {
          return "projects";
        } else if constexpr (std::is_same_v<T, Status>) {
          return "status project=" + command.project;
        } else if constexpr (std::is_same_v<T, Deploy>) {
          return "deploy project=" + command.project + " no_wait=" + flag(command.no_wait);
        } else if constexpr (std::is_same_v<T, Logs>) {
          return "logs project=" + command.project + " lines=" + std::to_string(command.lines) +
                 " follow=" + flag(command.follow);
        } else {
          return std::visit(
              [&](const auto& env) -> std::string {
                using E = std::decay_t<decltype(env)>;
                if constexpr (std::is_same_v<E, List>) {
                  return "env list project=" + env.project;
                } else if constexpr (std::is_same_v<E, Set>) {
                  return "env set project=" + env.project + " pairs=" + list(env.pairs) +
                         " deploy=" + flag(env.deploy);
                } else {
                  return "env unset project=" + env.project + " keys=" + list(env.keys) +
                         " deploy=" + flag(env.deploy);
                }
              },
              command.command);
        }
      },
      cli.command);
}

// The arguments after the invocation path "velto".
inline ParseOutcome parse(std::vector<std::string> words, ColourChoice colours = {}) {
  words.insert(words.begin(), "velto");
  return parse_arguments(words, colours);
}

inline std::string describe(const ParseOutcome& outcome) {
  if (const Cli* cli = std::get_if<Cli>(&outcome)) return describe(*cli);
  const Ending& ending = std::get<Ending>(outcome);
  return std::string(ending.stream == platform::Stream::standard_output ? "stdout" : "stderr") +
         " status " + std::to_string(ending.status) + ":\n" + ending.text;
}

}  // namespace velto::cli::test
