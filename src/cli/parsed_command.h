#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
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

Cli build_cli(const ParsedCommand& parsed);

}  // namespace velto::cli
