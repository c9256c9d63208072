#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "cli/styled_text.h"

namespace velto::cli {

// The name the program goes by in usage lines: the last path component of
// the invocation path, or `velto` when there is none or it is not UTF-8.
std::string usage_name_from(const std::vector<std::string>& arguments);

// "<PROJECT>", "<PAIRS>...", "[COMMAND]..." for positionals; "--lines <LINES>",
// "--follow" for named arguments, as help and messages show them.
std::string argument_display(const ArgumentSpec& argument);
StyledText styled_argument(const ArgumentSpec& argument);

bool is_named(const ArgumentSpec& argument);  // not a positional
std::vector<const ArgumentSpec*> positionals_of(const CommandSpec& command);

// The usage line without its "Usage: " heading, e.g. "velto logs [OPTIONS] <PROJECT>".
StyledText usage_line(const CommandSpec& command, std::string_view usage_name);

// The usage line of a report about missing arguments: the named arguments that
// were given, in the order given, then the positionals that are required or
// were given.
StyledText reduced_usage_line(const CommandSpec& command, std::string_view usage_name,
                              const std::vector<const ArgumentSpec*>& given);

}  // namespace velto::cli
