#include "commands/env_vars.h"

#include "api/api_request.h"
#include "platform/http.h"

namespace velto::commands {

namespace {

constexpr std::size_t piece_size = 64 << 10;

}  // namespace

void EnvVarCollector::take(const EnvVarView& entry) {
  read.has_placeholders = read.has_placeholders || entry.is_placeholder;
  read.vars.push_back({std::string(entry.key), std::string(entry.value)});
}

void EnvListText::restart() {
  pieces.clear();
  entries = 0;
}

void EnvListText::take(const EnvVarView& entry) {
  if (pieces.empty() || pieces.back().size() >= piece_size) {
    pieces.emplace_back();
    pieces.back().reserve(piece_size + 64);
  }
  std::string& out = pieces.back();
  text::append_shown(out, entry.key, form);
  out += '=';
  text::append_shown(out, entry.value, form);
  out += '\n';
  ++entries;
}

Json env_vars_to_json(const EnvVars& vars) {
  Json list = Json::array();
  for (const EnvVar& var : vars) list.push_back({{"key", var.key}, {"value", var.value}});
  return Json{{"vars", std::move(list)}};
}

std::optional<EnvVarList> read_env_vars(const ConnectionSettings& settings, std::string_view id) {
  EnvVarCollector collector;
  EnvVarsReader reader(collector);
  if (!api_request_read(settings, "GET", project_path(id, "env"), reader, platform::StreamedBody::held) ||
      !reader.has_list()) {
    return std::nullopt;
  }
  return std::move(collector.read);
}

void write_env_vars(const ConnectionSettings& settings, std::string_view id, const EnvVars& vars) {
  // Nothing of the answer is read beyond its status.
  api_request_record<text::NoFields, text::no_fields>(settings, "PUT", project_path(id, "env"), env_vars_to_json(vars));
}

}  // namespace velto::commands
