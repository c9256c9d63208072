#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "config/connection_settings.h"

namespace velto::commands {

struct EnvVar {
  std::string key;
  std::string value;
  bool operator==(const EnvVar&) const = default;
};

// A project's variables in the service's order; the same key may repeat.
using EnvVars = std::vector<EnvVar>;

// A variable read as shown. An entry whose "key" or "value" is missing or no
// text reads as "-" or as empty: fine to show, never to write back.
struct EnvVarList {
  EnvVars vars;
  bool has_placeholders = false;
};

// The "vars" of a variable read; no list when the answer holds no such array.
std::optional<EnvVarList> env_vars_from_json(const Json& response);

// The body of a variable write: {"vars":[{"key":…,"value":…},…]}.
Json env_vars_to_json(const EnvVars& vars);

std::optional<EnvVarList> read_env_vars(const ConnectionSettings& settings, std::string_view id);
void write_env_vars(const ConnectionSettings& settings, std::string_view id, const EnvVars& vars);

}  // namespace velto::commands
