/*
 * Lets a command's handler read its arguments from the parse result. The accessors go through
 * given_of_listed, which separates an argument that was not given, a null result, from one the
 * command does not have, which aborts. find_given is the plain lookup without that check.
 */
#include "cli/parsed_command.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/output.h"

namespace velto::cli {

namespace {

const GivenArgument* given_of_listed(const ParsedCommand& parsed, const ArgumentSpec& argument) {
  // Matches by id rather than by address, so the handler's ArgumentSpec need not be the very
  // object in the row.
  const auto in_row = [&argument](const ArgumentSpec& listed) { return listed.id == argument.id; };
  if (std::ranges::none_of(parsed.command->arguments, in_row)) {
    // A fault in velto itself, not in what was typed: named, then aborted
    // rather than ended as an ordinary failure.
    platform::write_stderr("velto: the command '" + std::string(parsed.command->name) + "' reads the argument '" +
                           std::string(argument.id) + "', which its row does not list\n");
    std::abort();
  }
  return find_given(parsed, argument.id);
}

}  // namespace

const GivenArgument* find_given(const ParsedCommand& parsed, std::string_view id) {
  for (const GivenArgument& given : parsed.given) {
    if (given.argument->id == id) return &given;
  }
  return nullptr;
}

std::optional<std::string> optional_value(const ParsedCommand& parsed, const ArgumentSpec& argument) {
  const GivenArgument* given = given_of_listed(parsed, argument);
  // A flag that was given has an entry without values, so front() needs the second test.
  if (given == nullptr || given->values.empty()) return std::nullopt;
  return given->values.front();
}

std::string value(const ParsedCommand& parsed, const ArgumentSpec& argument) {
  return optional_value(parsed, argument).value_or("");
}

std::vector<std::string> values(const ParsedCommand& parsed, const ArgumentSpec& argument) {
  const GivenArgument* given = given_of_listed(parsed, argument);
  return given ? given->values : std::vector<std::string>{};
}

// Also true for an argument that was not typed but has a default, since the parser adds defaults
// to given.
bool present(const ParsedCommand& parsed, const ArgumentSpec& argument) {
  return given_of_listed(parsed, argument) != nullptr;
}

std::uint32_t number(const ParsedCommand& parsed, const ArgumentSpec& argument) {
  const GivenArgument* given = given_of_listed(parsed, argument);
  // Zero stands for absent as well as for a typed 0; `present` tells them apart.
  return given && given->number ? *given->number : std::uint32_t{0};
}

}  // namespace velto::cli
