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

// A change to a list of variables: the entries whose key is exactly one of
// `dropped` go, and `added` follows the rest in its order. Told apart from
// the list, so that a long list can be changed entry by entry as it arrives.
struct EnvEdit {
  std::vector<std::string> dropped;
  EnvVars added;
  bool keeps(std::string_view key) const;
};

// Applies every pair in order: each replaces all entries of its name and goes
// to the end. Nothing is applied unless every pair is valid.
std::variant<EnvEdit, InvalidInput> assignment(const std::vector<std::string>& pairs,
                                               text::TextForm form = text::TextForm::as_sent);

// Drops the entries whose key is exactly one of `keys`.
EnvEdit removal(const std::vector<std::string>& keys);

// `vars` with `edit` applied.
EnvVars edited(EnvVars vars, const EnvEdit& edit);

}  // namespace velto::commands
