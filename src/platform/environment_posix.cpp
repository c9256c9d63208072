/*
 * Reads variables through getenv and copies the text at once, as a later environment change may
 * invalidate the pointer.
 */
#include <cstdlib>

#include "platform/environment.h"

namespace velto::platform {

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool environment_names_ignore_case() { return false; }

}  // namespace velto::platform
