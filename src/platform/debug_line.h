#pragma once

#include <optional>
#include <string_view>

namespace velto::platform {

// Whether a value of VELTO_DEBUG asks for the trace: any but unset, "",
// "0", "false", "no" or "off" (in any case), so that a value meant to turn
// it off never turns it on.
bool debug_value_turns_on(std::optional<std::string_view> value);

// Whether this run writes the trace on standard error. Without it, a run
// writes exactly what it would write anyway.
bool debug_requested();

// Writes "debug: {text}" and a line feed on standard error when the trace is
// on. Text from outside in `text` must already be in standard error's form.
void debug_line(std::string_view text);

}  // namespace velto::platform
