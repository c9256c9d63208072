/*
 * Turns command-line arguments into an EnvEdit and applies such an edit to a list of variables. A
 * set is expressed as a drop of the key plus an appended entry, a removal as drops alone, so
 * edited() treats both alike: it filters with keeps() first and appends afterwards. In the other
 * order, the filter would also erase the entries just added.
 */
#include "commands/env_edit.h"

#include <algorithm>
#include <utility>

#include "text/unicode_space.h"

namespace velto::commands {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_name_character(char c) {
  return is_ascii_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

bool is_valid_variable_name(std::string_view name) {
  return !name.empty() && !is_ascii_digit(name.front()) && std::ranges::all_of(name, is_name_character);
}

std::variant<EnvVar, InvalidInput> parse_assignment(std::string_view pair, text::TextForm form) {
  std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) {
    std::string message = "'";
    text::append_shown(message, pair, form);
    message.append("' must look like KEY=value");
    return InvalidInput{std::move(message)};
  }
  // Only the name is trimmed: " A = b" gives the key "A" and the value " b".
  std::string name = text::trim_unicode_white_space(pair.substr(0, equals));
  if (!is_valid_variable_name(name)) {
    return InvalidInput{"'" + text::shown(name, form) + "' is not a valid variable name"};
  }
  return EnvVar{std::move(name), std::string(pair.substr(equals + 1))};
}

bool EnvEdit::keeps(std::string_view key) const { return std::ranges::find(dropped, key) == dropped.end(); }

std::variant<EnvEdit, InvalidInput> assignment(const std::vector<std::string>& pairs, text::TextForm form) {
  EnvEdit edit;
  for (const std::string& pair : pairs) {
    auto parsed = parse_assignment(pair, form);
    if (auto* invalid = std::get_if<InvalidInput>(&parsed)) return std::move(*invalid);
    EnvVar& var = std::get<EnvVar>(parsed);
    // For A=1 A=2 the first entry is erased here, so that only A=2 is added.
    std::erase_if(edit.added, [&](const EnvVar& earlier) { return earlier.key == var.key; });
    // The key is copied before the next line moves `var` away. A repeated key in `dropped` does no
    // harm, as keeps() only asks whether it is there.
    edit.dropped.push_back(var.key);
    edit.added.push_back(std::move(var));
  }
  return edit;
}

EnvEdit removal(const std::vector<std::string>& keys) { return EnvEdit{keys, {}}; }

EnvVars edited(EnvVars vars, const EnvEdit& edit) {
  std::erase_if(vars, [&](const EnvVar& var) { return !edit.keeps(var.key); });
  vars.insert(vars.end(), edit.added.begin(), edit.added.end());
  return vars;
}

}  // namespace velto::commands
