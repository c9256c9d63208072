#include "commands/env_vars.h"

#include "api/api_request.h"

namespace velto {

std::optional<EnvVars> env_vars_from_json(const Json& response) {
  const Json* list = find_member(response, "vars");
  if (list == nullptr || !list->is_array()) return std::nullopt;
  EnvVars vars;
  vars.reserve(list->size());
  for (const Json& entry : *list) {
    const Json* value = find_member(entry, "value");
    vars.push_back({text_or_dash(entry, "key"),
                    value != nullptr && value->is_string() ? value->get<std::string>() : ""});
  }
  return vars;
}

Json env_vars_to_json(const EnvVars& vars) {
  Json list = Json::array();
  for (const EnvVar& var : vars) list.push_back({{"key", var.key}, {"value", var.value}});
  return Json{{"vars", std::move(list)}};
}

std::optional<EnvVars> read_env_vars(const ConnectionSettings& settings, std::string_view id) {
  return env_vars_from_json(api_request(settings, "GET", project_path(id, "env")));
}

void write_env_vars(const ConnectionSettings& settings, std::string_view id, const EnvVars& vars) {
  api_request(settings, "PUT", project_path(id, "env"), env_vars_to_json(vars));
}

}  // namespace velto
