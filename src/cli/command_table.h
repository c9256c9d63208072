#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::cli {

// The shape of the command tree as plain data. The parser, the help pages,
// the usage lines (and anything else that describes the command line) walk a
// tree of these; the tree itself, with each command's handler, is
// commands/command_tree.cpp.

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
  // What the manual page says of it after the help text, which the help
  // page keeps short: what it is and does, in whole sentences.
  std::string_view manual{};
  Requirement requirement = Requirement::optional;
};

// A positional argument that must be given, once or (`count`) more times.
constexpr ArgumentSpec required_positional(std::string_view id, std::string_view placeholder,
                                           std::string_view manual, Count count = Count::one) {
  return {.id = id,
          .kind = ArgumentKind::positional,
          .placeholder = placeholder,
          .value_type = ValueType::text,
          .count = count,
          .manual = manual,
          .requirement = Requirement::required};
}

struct ParsedCommand;

// What a command does once its line has been read.
using CommandHandler = void (*)(const ParsedCommand& command);

// The handler a row names: made only from a function itself, so naming
// none (nullptr, or any pointer that could be null) does not compile.
struct Handler {
  constexpr Handler(void (&function)(const ParsedCommand& command)) : run(&function) {}
  Handler(std::nullptr_t) = delete;
  CommandHandler run;
};

// One row of the tree. Rows are made only by `command` (a command that runs
// its handler), `group` (a level of subcommands, at least one) and
// `help_command`, so a row that neither runs nor leads anywhere cannot be
// written; each helper adds the built-in arguments and the `help` row.
class CommandSpec {
 public:
  std::string_view name{};
  std::string_view description{};
  std::vector<ArgumentSpec> arguments{};    // in help-page order, built-ins last
  std::vector<CommandSpec> subcommands{};   // in display order, `help` last
  CommandHandler run = nullptr;             // every command without subcommands but `help`
  bool is_help = false;                     // the `help` subcommand of a level

 private:
  CommandSpec() = default;
  friend CommandSpec command(std::string_view name, std::string_view description, Handler handler,
                             std::vector<ArgumentSpec> arguments);
  template <std::size_t count>
  friend CommandSpec group(std::string_view name, std::string_view description,
                           CommandSpec (&&subcommands)[count]);
  friend CommandSpec help_command();
};

// What every command and every level with subcommands offers.
ArgumentSpec help_flag();
ArgumentSpec version_flag();
CommandSpec help_command();  // listed last among a level's subcommands

// A command that runs `handler`; `arguments` in help-page order, the help
// flag follows them.
CommandSpec command(std::string_view name, std::string_view description, Handler handler,
                    std::vector<ArgumentSpec> arguments = {});

// A level of subcommands; its help flag and its `help` row follow them.
// A group without subcommands does not compile (no array is empty).
template <std::size_t count>
CommandSpec group(std::string_view name, std::string_view description,
                  CommandSpec (&&subcommands)[count]) {
  CommandSpec level;
  level.name = name;
  level.description = description;
  level.arguments = {help_flag()};
  level.subcommands.assign(std::make_move_iterator(std::begin(subcommands)),
                           std::make_move_iterator(std::end(subcommands)));
  level.subcommands.push_back(help_command());
  return level;
}

inline constexpr std::string_view program_name = "velto";
// The project version of the build (CMakeLists.txt).
inline constexpr std::string_view program_version = VELTO_VERSION;

// The program's own level: a group named `velto` that also prints its version.
template <std::size_t count>
CommandSpec top_level(std::string_view description, CommandSpec (&&subcommands)[count]) {
  CommandSpec level = group(program_name, description, std::move(subcommands));
  level.arguments.push_back(version_flag());
  return level;
}

}  // namespace velto::cli
