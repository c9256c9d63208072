#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_table.h"

namespace velto::cli {

// One argument of the chosen command as it was read.
struct GivenArgument {
  const ArgumentSpec* argument = nullptr;
  std::vector<std::string> values;      // none for a flag
  std::optional<std::uint32_t> number;  // the converted value of an unsigned argument
};

// An accepted command line: a command without subcommands, its arguments in
// the order they were first given, defaults last.
struct ParsedCommand {
  const CommandSpec* command = nullptr;
  std::vector<GivenArgument> given;
};

const GivenArgument* find_given(const ParsedCommand& parsed, std::string_view id);

// A handler reads its arguments through the same descriptions its row lists, so a
// misspelt name does not compile; asking for one the row does not list ends
// the run at once, whatever was typed. The first value given is `value`,
// "" when none was (`optional_value`: nullopt).
std::optional<std::string> optional_value(const ParsedCommand& parsed, const ArgumentSpec& argument);
std::string value(const ParsedCommand& parsed, const ArgumentSpec& argument);
std::vector<std::string> values(const ParsedCommand& parsed, const ArgumentSpec& argument);
bool present(const ParsedCommand& parsed, const ArgumentSpec& argument);
std::uint32_t number(const ParsedCommand& parsed, const ArgumentSpec& argument);

}  // namespace velto::cli
