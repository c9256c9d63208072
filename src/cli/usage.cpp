/*
 * Turns command-table specs into the text that help and error reports show: the program's name,
 * single arguments and whole usage lines. Both usage lines draw their positionals from
 * positionals_of, in table order; named arguments are summed up as [OPTIONS] in the full line and
 * spelled out in the reduced one. The ArgumentSpec pointers passed around here refer to specs
 * inside the CommandSpec, so it must outlive them.
 */
#include "cli/usage.h"

#include <algorithm>

#include "platform/arguments.h"
#include "text/utf8.h"

namespace velto::cli {

std::string usage_name_from(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::string(program_name);
  // The last component that names something: "." and empty ones are skipped,
  // and a path that ends in ".." names no file.
  std::string_view path = arguments.front();
  // Walks from the end of the path. With "/" as a separator, "/opt/velto/./" gives "", then ".",
  // then "velto", where the loop stops.
  std::string_view last;
  while (!path.empty()) {
    std::size_t slash = path.find_last_of(platform::path_separators);
    std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    if (component.empty() || component == ".") continue;
    last = component;
    break;
  }
  // ".." ends the loop instead of being skipped, so "bin/.." falls back to program_name and not to
  // "bin". `last` is still empty when the path held nothing but separators and dots.
  if (last.empty() || last == ".." || !text::is_valid_utf8(last)) return std::string(program_name);
  return std::string(last);
}

bool is_named(const ArgumentSpec& argument) {
  return argument.kind != ArgumentKind::positional;
}

std::vector<const ArgumentSpec*> positionals_of(const CommandSpec& command) {
  std::vector<const ArgumentSpec*> result;
  for (const ArgumentSpec& argument : command.arguments) {
    if (!is_named(argument)) result.push_back(&argument);
  }
  return result;
}

namespace {

// Brackets follow the requirement and dots the count, independently: a required PAIRS that takes
// one or more becomes "<PAIRS>...".
std::string positional_display(const ArgumentSpec& argument) {
  const bool required = argument.requirement == Requirement::required;
  std::string text = required ? "<" : "[";
  text += argument.placeholder;
  text += required ? ">" : "]";
  if (argument.count == Count::one_or_more || argument.count == Count::zero_or_more) text += "...";
  return text;
}

std::string name_display(const ArgumentSpec& argument) {
  if (!argument.long_name.empty()) return "--" + std::string(argument.long_name);
  std::string text = "-";
  text::append_utf8(text, argument.short_name);
  return text;
}

}  // namespace

// Rendering the styled form without colour keeps the plain and styled spellings from drifting
// apart.
std::string argument_display(const ArgumentSpec& argument) {
  StyledText styled = styled_argument(argument);
  return render(styled, Colour::off);
}

StyledText styled_argument(const ArgumentSpec& argument) {
  StyledText text;
  if (!is_named(argument)) return text.add(positional_display(argument));
  text.add(name_display(argument), Role::literal);
  if (argument.kind == ArgumentKind::option) text.add(" <").add(argument.placeholder).add(">");
  return text;
}

StyledText usage_line(const CommandSpec& command, std::string_view usage_name) {
  StyledText line;
  line.add(usage_name, Role::literal);
  const bool has_options = std::any_of(
      command.arguments.begin(), command.arguments.end(), [](const ArgumentSpec& argument) {
        return argument.kind == ArgumentKind::option || argument.kind == ArgumentKind::flag;
      });
  if (has_options) line.add(" [OPTIONS]");
  for (const ArgumentSpec* positional : positionals_of(command)) {
    line.add(" ").add(positional_display(*positional));
  }
  if (!command.subcommands.empty()) line.add(" <COMMAND>");
  return line;
}

StyledText reduced_usage_line(const CommandSpec& command, std::string_view usage_name,
                              const std::vector<const ArgumentSpec*>& given) {
  StyledText line;
  line.add(usage_name, Role::literal);
  for (const ArgumentSpec* argument : given) {
    if (is_named(*argument)) line.add(" ").add(styled_argument(*argument));
  }
  for (const ArgumentSpec* positional : positionals_of(command)) {
    // Matches by address, not by content: `given` must point into this command's own arguments, or
    // an optional positional that was given is left out.
    const bool was_given = std::find(given.begin(), given.end(), positional) != given.end();
    if (positional->requirement == Requirement::required || was_given) {
      line.add(" ").add(positional_display(*positional));
    }
  }
  return line;
}

}  // namespace velto::cli
