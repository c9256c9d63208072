#include "commands/env_vars.h"

#include "api/api_request.h"

namespace velto::commands {

namespace {

const Json* text_member(const Json& entry, const char* name) {
  const Json* member = find_member(entry, name);
  return member != nullptr && member->is_string() ? member : nullptr;
}

}  // namespace

std::optional<EnvVarList> env_vars_from_json(const Json& response) {
  const Json* list = find_member(response, "vars");
  if (list == nullptr || !list->is_array()) return std::nullopt;
  EnvVarList read;
  read.vars.reserve(list->size());
  for (const Json& entry : *list) {
    const Json* value = text_member(entry, "value");
    read.has_placeholders = read.has_placeholders || value == nullptr || text_member(entry, "key") == nullptr;
    read.vars.push_back({text_or_dash(entry, "key"), value != nullptr ? value->get<std::string>() : ""});
  }
  return read;
}

Json env_vars_to_json(const EnvVars& vars) {
  Json list = Json::array();
  for (const EnvVar& var : vars) list.push_back({{"key", var.key}, {"value", var.value}});
  return Json{{"vars", std::move(list)}};
}

std::optional<EnvVarList> read_env_vars(const ConnectionSettings& settings, std::string_view id) {
  return env_vars_from_json(api_request(settings, "GET", project_path(id, "env")));
}

void write_env_vars(const ConnectionSettings& settings, std::string_view id, const EnvVars& vars) {
  api_request(settings, "PUT", project_path(id, "env"), env_vars_to_json(vars));
}

}  // namespace velto::commands
