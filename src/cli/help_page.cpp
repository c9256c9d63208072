/*
 * Builds the help page and the version line as styled text, without choosing a colour or writing
 * anything. The entry builders turn a command's subcommands and arguments into pairs of label and
 * help text, and add_section lays each list out in two columns. Lists stay separate up to that
 * point because each section gets its own column width.
 */
#include "cli/help_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "text/utf8.h"

namespace velto::cli {

namespace {

struct Entry {
  StyledText label;
  std::string help;
};

// Measures what a reader sees: rendering with colour off keeps escape sequences out of the count,
// and counting characters rather than bytes keeps the column straight for non-ASCII labels.
std::size_t width(const StyledText& text) {
  return text::character_count(render(text, Colour::off));
}

// One heading, then every entry with its help text in one column, two spaces
// after the longest label. An entry without help text ends at its label.
void add_section(StyledText& page, std::string_view heading, const std::vector<Entry>& entries) {
  // Without this return a command with no options would still show an "Options:" heading over
  // nothing.
  if (entries.empty()) return;
  std::size_t longest = 0;
  for (const Entry& entry : entries) longest = std::max(longest, width(entry.label));
  page.add("\n").add(heading, Role::heading).add("\n");
  for (const Entry& entry : entries) {
    page.add("  ").add(entry.label);
    if (!entry.help.empty()) {
      // The subtraction cannot wrap, since longest is the maximum over these same labels. With
      // labels 4 and 9 wide, the padding is 7 and 2 spaces, so both help texts start at the same
      // column.
      page.add(std::string(longest + 2 - width(entry.label), ' ')).add(entry.help);
    }
    page.add("\n");
  }
}

std::vector<Entry> command_entries(const CommandSpec& command) {
  std::vector<Entry> entries;
  for (const CommandSpec& subcommand : command.subcommands) {
    entries.push_back({StyledText().add(subcommand.name, Role::literal),
                       std::string(subcommand.description)});
  }
  return entries;
}

std::string help_text(const ArgumentSpec& argument) {
  std::string text(argument.help);
  if (!argument.default_value.empty()) {
    if (!text.empty()) text += ' ';
    // A help text "Port" with default "80" becomes "Port [default: 80]"; with no help text the
    // bracket stands alone, without a leading space.
    text += "[default: " + std::string(argument.default_value) + "]";
  }
  return text;
}

std::vector<Entry> argument_entries(const CommandSpec& command) {
  std::vector<Entry> entries;
  for (const ArgumentSpec* positional : positionals_of(command)) {
    entries.push_back({styled_argument(*positional), help_text(*positional)});
  }
  return entries;
}

std::vector<Entry> option_entries(const CommandSpec& command) {
  std::vector<Entry> entries;
  for (const ArgumentSpec& argument : command.arguments) {
    if (!is_named(argument)) continue;
    StyledText label;
    if (argument.short_name != 0) {
      std::string short_name = "-";
      text::append_utf8(short_name, argument.short_name);
      label.add(short_name, Role::literal);
      if (!argument.long_name.empty()) label.add(", ");
    } else {
      // Four spaces take the place of "-x, ", so long names line up whether or not a short one
      // precedes them.
      label.add("    ");
    }
    if (!argument.long_name.empty()) {
      label.add("--" + std::string(argument.long_name), Role::literal);
    }
    if (argument.kind == ArgumentKind::option) label.add(" <").add(argument.placeholder).add(">");
    entries.push_back({std::move(label), help_text(argument)});
  }
  return entries;
}

}  // namespace

StyledText help_page(const CommandSpec& command, std::string_view usage_name) {
  StyledText page;
  page.add(command.description).add("\n\n");
  page.add("Usage:", Role::heading).add(" ").add(usage_line(command, usage_name)).add("\n");
  add_section(page, "Commands:", command_entries(command));
  add_section(page, "Arguments:", argument_entries(command));
  add_section(page, "Options:", option_entries(command));
  return page;
}

StyledText version_line() {
  return StyledText().add(program_name).add(" ").add(program_version).add("\n");
}

}  // namespace velto::cli
