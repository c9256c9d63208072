#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <type_traits>

#include "cli/command_table.h"
#include "commands/command_tree.h"

namespace velto::cli {
namespace {

// A row that neither runs a handler nor leads to subcommands cannot be
// written: rows come only from the helpers, a command names a handler, a
// group names at least one subcommand.
static_assert(!std::is_aggregate_v<CommandSpec> && !std::is_default_constructible_v<CommandSpec>);
static_assert(!std::is_constructible_v<Handler, std::nullptr_t> && !std::is_constructible_v<Handler, CommandHandler>);
template <class Name>
concept group_of_rows_compiles = requires(Name name, CommandSpec row) { group(name, name, {row}); };
template <class Name>
concept empty_group_compiles = requires(Name name) { group(name, name, {}); };
static_assert(group_of_rows_compiles<std::string_view> && !empty_group_compiles<std::string_view>);

void check_level(const CommandSpec& command, const std::string& path) {
  SCOPED_TRACE(path);
  std::set<std::string_view> ids, longs;
  std::set<char32_t> shorts;
  bool optional_positional_seen = false;
  for (const ArgumentSpec& argument : command.arguments) {
    EXPECT_TRUE(ids.insert(argument.id).second) << "duplicate id " << argument.id;
    if (!argument.long_name.empty()) {
      EXPECT_TRUE(longs.insert(argument.long_name).second) << argument.long_name;
    }
    if (argument.short_name != 0) {
      EXPECT_TRUE(shorts.insert(argument.short_name).second);
    }
    if (argument.kind == ArgumentKind::positional) {
      EXPECT_FALSE(argument.placeholder.empty());
      // A required positional after an optional or many-valued one could never be filled.
      EXPECT_FALSE(optional_positional_seen) << argument.id;
      optional_positional_seen = argument.requirement == Requirement::optional ||
                                 argument.count != Count::one;
    } else {
      EXPECT_FALSE(argument.long_name.empty() && argument.short_name == 0) << argument.id;
    }
    EXPECT_EQ(argument.kind == ArgumentKind::option, !argument.placeholder.empty() &&
                                                         argument.kind != ArgumentKind::positional);
  }
  std::set<std::string_view> names;
  for (const CommandSpec& subcommand : command.subcommands) {
    EXPECT_TRUE(names.insert(subcommand.name).second) << subcommand.name;
    check_level(subcommand, path + " " + std::string(subcommand.name));
  }
  // What the helpers give every row; `help` is the parser's own.
  if (command.subcommands.empty()) {
    EXPECT_EQ(command.run == nullptr, command.is_help);
  }
  if (!command.subcommands.empty()) {
    EXPECT_TRUE(command.subcommands.back().is_help);
    EXPECT_EQ(command.run, nullptr);
    // Every plain word at such a level names a subcommand.
    for (const ArgumentSpec& argument : command.arguments) {
      EXPECT_NE(argument.kind, ArgumentKind::positional) << argument.id;
    }
  }
}

TEST(CommandTable, EveryLevelIsConsistent) { check_level(commands::command_tree(), "velto"); }

}  // namespace
}  // namespace velto::cli
