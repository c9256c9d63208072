#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/env_vars.h"
#include "text/terminal_form.h"

namespace velto::commands {

// Why the command line's variables cannot be applied, as the user is told.
struct InvalidInput {
  std::string message;
};

// Letters, digits and underscores, not starting with a digit; ASCII only.
bool is_valid_variable_name(std::string_view name);

// "KEY=value": the name before the first "=" without surrounding white space,
// the value after it exactly as typed. `form` is how the message quotes what
// was typed.
std::variant<EnvVar, InvalidInput> parse_assignment(std::string_view pair,
                                                    text::TextForm form = text::TextForm::as_sent);

// Applies every pair in order: each replaces all entries of its name and goes
// to the end. Nothing is applied unless every pair is valid.
std::variant<EnvVars, InvalidInput> assign_variables(EnvVars vars, const std::vector<std::string>& pairs,
                                                     text::TextForm form = text::TextForm::as_sent);

// `vars` without the entries whose key is exactly one of `keys`.
EnvVars remove_variables(EnvVars vars, const std::vector<std::string>& keys);

}  // namespace velto::commands
