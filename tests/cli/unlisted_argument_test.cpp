// POSIX only: the death test forks.
#include <gtest/gtest.h>

#include "cli/parse_arguments.h"
#include "commands/command_tree.h"
#include "commands/handlers.h"

namespace velto::cli {
namespace {

// A handler that reads an argument its row does not list is a fault of the
// program: the run ends at once and says which, whatever the line was.
TEST(UnlistedArgument, EndsTheRunNamingCommandAndArgument) {
  ParseOutcome outcome = parse_arguments(commands::command_tree(), {"velto", "logout"}, {});
  ASSERT_TRUE(std::holds_alternative<ParsedCommand>(outcome));
  const ParsedCommand& logout = std::get<ParsedCommand>(outcome);
  EXPECT_DEATH(present(logout, commands::follow_flag),
               "velto: the command 'logout' reads the argument 'follow', which its row does not list");
}

}  // namespace
}  // namespace velto::cli
