#pragma once

#include <optional>
#include <string>

namespace velto::platform {

// The value of an environment variable; a variable that is set but empty is
// an empty text, one that is not set (or not valid text) is nullopt.
std::optional<std::string> environment_variable(const char* name);

// Whether names that differ only in case name one variable (Windows).
bool environment_names_ignore_case();

}  // namespace velto::platform
