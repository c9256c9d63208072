#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/styled_text.h"

namespace velto::cli {

// A usage error before it is written: the message after "error: ", the tips,
// and the usage line (without its heading) when the report carries one.
struct UsageError {
  StyledText message;
  std::vector<StyledText> tips;
  std::optional<StyledText> usage;
};

// The report as written to standard error, ending with a newline.
StyledText usage_error_report(const UsageError& error);

// A word where a subcommand of `level` was expected; offers the similar names.
UsageError unrecognized_subcommand(std::string_view word, const CommandSpec& level,
                                   StyledText usage);
UsageError unexpected_argument(std::string_view word, std::vector<StyledText> tips,
                               StyledText usage);
UsageError subcommand_after_double_dash(std::string_view word, StyledText usage);
UsageError missing_arguments(const std::vector<const ArgumentSpec*>& missing,
                             StyledText reduced_usage);
UsageError missing_value(const ArgumentSpec& argument);
UsageError invalid_value(const ArgumentSpec& argument, std::string_view word,
                         std::string_view reason);
UsageError unexpected_value(const ArgumentSpec& argument, std::string_view value,
                            StyledText usage);
UsageError repeated_argument(const ArgumentSpec& argument, StyledText usage);
UsageError invalid_utf8(StyledText usage);

StyledText similar_argument_tip(std::string_view long_name);
StyledText subcommand_argument_tip(std::string_view subcommand, std::string_view long_name);
StyledText dash_value_tip(std::string_view word);

}  // namespace velto::cli
