#pragma once

#include <string_view>

#include "cli/command_table.h"
#include "cli/styled_text.h"

namespace velto::cli {

StyledText help_page(const CommandSpec& command, std::string_view usage_name);

// "velto <version>" and a newline, whatever name the program was invoked by.
StyledText version_line();

}  // namespace velto::cli
