#pragma once

#include "model.h"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace velto::sim {

struct BadRequest {
  std::string message;
};

// Body of PUT /projects/{id}/env: {"vars":[{"key":"K","value":"v"},...]}.
std::variant<std::vector<EnvVar>, BadRequest> parse_env_body(const std::string& body);

// Body of POST /projects/{id}/deploy: empty, or an object with an optional
// string "trigger". Gives the trigger.
std::variant<std::string, BadRequest> parse_deploy_body(const std::string& body);

// The "lines" query parameter: a whole number, clamped to 1..1000;
// 100 when absent.
inline constexpr std::size_t default_log_window = 100;
inline constexpr std::size_t max_log_window = 1000;
std::variant<std::size_t, BadRequest> parse_lines_param(const std::string* text);

bool is_valid_var_name(const std::string& name);

}  // namespace velto::sim
