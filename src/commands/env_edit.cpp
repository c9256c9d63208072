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
  std::string name = text::trim_unicode_white_space(pair.substr(0, equals));
  if (!is_valid_variable_name(name)) {
    return InvalidInput{"'" + text::shown(name, form) + "' is not a valid variable name"};
  }
  return EnvVar{std::move(name), std::string(pair.substr(equals + 1))};
}

std::variant<EnvVars, InvalidInput> assign_variables(EnvVars vars, const std::vector<std::string>& pairs,
                                                     text::TextForm form) {
  for (const std::string& pair : pairs) {
    auto parsed = parse_assignment(pair, form);
    if (auto* invalid = std::get_if<InvalidInput>(&parsed)) return std::move(*invalid);
    EnvVar& var = std::get<EnvVar>(parsed);
    std::erase_if(vars, [&](const EnvVar& existing) { return existing.key == var.key; });
    vars.push_back(std::move(var));
  }
  return vars;
}

EnvVars remove_variables(EnvVars vars, const std::vector<std::string>& keys) {
  std::erase_if(vars, [&](const EnvVar& var) { return std::ranges::find(keys, var.key) != keys.end(); });
  return vars;
}

}  // namespace velto::commands
