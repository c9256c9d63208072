#pragma once

#include <string_view>
#include <vector>

namespace velto::cli {

// The whole command tree as plain data. The parser, the help pages, the usage
// lines (and anything else that describes the command line) walk this tree;
// nothing else spells out a command or an argument.

enum class ArgumentKind {
  positional,  // a value given by its place on the line
  option,      // a named argument that takes one value
  flag,        // a named argument that is present or absent
  help,        // shows the help page of its command
  version,     // prints the version line
};

enum class ValueType { none, text, unsigned32 };

enum class Count { none, one, one_or_more, zero_or_more };

enum class Requirement { optional, required };

struct ArgumentSpec {
  std::string_view id{};           // the name under which the parsed command carries it
  ArgumentKind kind = ArgumentKind::flag;
  char32_t short_name = 0;       // 0: none
  std::string_view long_name{};    // empty: none
  std::string_view placeholder{};  // shown as <PLACEHOLDER>
  ValueType value_type = ValueType::none;
  Count count = Count::none;
  std::string_view default_value{};  // empty: none
  std::string_view help{};           // empty: listed without a description
  Requirement requirement = Requirement::optional;
};

enum class CommandId {
  root,
  login,
  logout,
  whoami,
  projects,
  status,
  deploy,
  logs,
  env,
  env_list,
  env_set,
  env_unset,
  help,  // the `help` subcommand of a level that has subcommands
};

struct CommandSpec {
  CommandId id = CommandId::root;
  std::string_view name{};
  std::string_view description{};
  std::vector<ArgumentSpec> arguments{};    // in help-page order, built-ins last
  std::vector<CommandSpec> subcommands{};   // in display order, `help` last
};

inline constexpr std::string_view program_name = "velto";
// The project version of the build (CMakeLists.txt).
inline constexpr std::string_view program_version = VELTO_VERSION;

const CommandSpec& command_tree();

}  // namespace velto::cli
