/*
 * Decides from the environment whether trace lines appear, and writes them; the variable is read
 * again for each line, so no answer is kept between calls.
 */
#include "platform/debug_line.h"

#include <string>

#include "platform/environment.h"
#include "platform/output.h"
#include "text/lower_case.h"

namespace velto::platform {

bool debug_value_turns_on(std::optional<std::string_view> value) {
  if (!value) return false;
  std::string lower;
  for (char c : *value) lower += text::ascii_lower(c);
  // "OFF" is lowered to "off" and gives false, while "off " with a trailing space gives true.
  return !(lower.empty() || lower == "0" || lower == "false" || lower == "no" || lower == "off");
}

bool debug_requested() {
  std::optional<std::string> value = environment_variable("VELTO_DEBUG");
  return debug_value_turns_on(value ? std::optional<std::string_view>(*value) : std::nullopt);
}

void debug_line(std::string_view text) {
  if (debug_requested()) write_stderr("debug: " + std::string(text) + "\n");
}

}  // namespace velto::platform
