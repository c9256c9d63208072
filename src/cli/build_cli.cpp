/*
 * Turns the parser's generic result into the typed Cli value: the command's id picks the struct,
 * and small lookups by argument id fill its fields. The ids are matched as text at run time, so
 * one that is misspelt here finds nothing and yields an empty or zero value, not an error.
 */
#include <cstdlib>

#include "cli/parsed_command.h"

namespace velto::cli {

// The result points into `parsed` and must not outlive it.
const GivenArgument* find_given(const ParsedCommand& parsed, std::string_view id) {
  for (const GivenArgument& given : parsed.given) {
    if (given.argument->id == id) return &given;
  }
  return nullptr;
}

Cli build_cli(const ParsedCommand& parsed) {
  auto optional_text = [&](std::string_view id) -> std::optional<std::string> {
    const GivenArgument* given = find_given(parsed, id);
    if (given == nullptr || given->values.empty()) return std::nullopt;
    return given->values.front();
  };
  // Merges a missing argument with one given as empty text; `optional_text` keeps them apart,
  // which the login token relies on.
  auto text = [&](std::string_view id) { return optional_text(id).value_or(""); };
  auto texts = [&](std::string_view id) {
    const GivenArgument* given = find_given(parsed, id);
    return given ? given->values : std::vector<std::string>{};
  };
  auto present = [&](std::string_view id) { return find_given(parsed, id) != nullptr; };
  auto number = [&](std::string_view id) {
    const GivenArgument* given = find_given(parsed, id);
    return given && given->number ? *given->number : std::uint32_t{0};
  };

  switch (parsed.command->id) {
    case CommandId::login: return {Login{optional_text("token")}};
    case CommandId::logout: return {Logout{}};
    case CommandId::whoami: return {Whoami{}};
    case CommandId::projects: return {Projects{}};
    case CommandId::status: return {Status{text("project")}};
    case CommandId::deploy: return {Deploy{text("project"), present("no_wait")}};
    case CommandId::logs: return {Logs{text("project"), number("lines"), present("follow")}};
    case CommandId::env_list: return {Env{List{text("project")}}};
    case CommandId::env_set: return {Env{Set{text("project"), texts("pairs"), present("deploy")}}};
    case CommandId::env_unset:
      return {Env{Unset{text("project"), texts("keys"), present("deploy")}}};
    // Named one by one instead of under a default, so that compilers which check switches can warn
    // about an unhandled id.
    case CommandId::root:
    case CommandId::env:
    case CommandId::help:
      break;
  }
  // A level with subcommands always ends the run with its help page before
  // a command is built, so this is never reached.
  std::abort();
}

}  // namespace velto::cli
