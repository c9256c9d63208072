#include "commands/env.h"

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "api/project.h"
#include "commands/deployment_request.h"
#include "commands/env_edit.h"
#include "commands/env_vars.h"
#include "config/connection_settings.h"
#include "failure_exit.h"
#include "platform/output.h"
#include "platform/terminal_form.h"

namespace velto::commands {

namespace {

void deploy_after_change(const ConnectionSettings& settings, const std::string& id, bool deploy) {
  if (deploy) {
    // Whether the service merged it into a running deployment makes no
    // difference here: the change goes out either way.
    request_deployment(settings, id);
    platform::write_stdout("Deployment queued.\n");
  } else {
    platform::write_stdout("Run `velto deploy <project>` for the change to take effect.\n");
  }
}

// The list that a change starts from. Writing back without it would wipe out
// every variable the service holds, and writing back a placeholder would
// replace the service's value with it: a change needs the list as it is.
EnvVars current_vars_for_change(const ConnectionSettings& settings, const std::string& id,
                                const std::string& project) {
  std::optional<EnvVarList> read = read_env_vars(settings, id);
  const std::string shown_project = platform::shown(project, platform::Stream::standard_error);
  if (!read) failure_exit("could not read the current variables of '" + shown_project + "'; nothing was changed");
  if (read->has_placeholders) {
    failure_exit("could not read the current variables of '" + shown_project + "' as text; nothing was changed");
  }
  return std::move(read->vars);
}

void list(const ConnectionSettings& settings, const List& command) {
  std::string id = text_or_dash(resolve_project(settings, command.project), "id");
  std::optional<EnvVarList> read = read_env_vars(settings, id);
  if (!read || read->vars.empty()) {
    platform::write_stdout("No variables set.\n");
    return;
  }
  const platform::TextForm form = platform::text_form(platform::Stream::standard_output);
  std::string out;
  for (const EnvVar& var : read->vars) {
    platform::append_shown(out, var.key, form);
    out += '=';
    platform::append_shown(out, var.value, form);
    out += '\n';
  }
  platform::write_stdout(out);
}

void set(const ConnectionSettings& settings, const Set& command) {
  std::string id = text_or_dash(resolve_project(settings, command.project), "id");
  auto edited = assign_variables(current_vars_for_change(settings, id, command.project), command.pairs,
                                 platform::text_form(platform::Stream::standard_error));
  if (auto* invalid = std::get_if<InvalidInput>(&edited)) failure_exit(invalid->message);
  write_env_vars(settings, id, std::get<EnvVars>(edited));
  platform::write_stdout("Saved " + std::to_string(command.pairs.size()) + " variable(s).\n");
  deploy_after_change(settings, id, command.deploy);
}

void unset(const ConnectionSettings& settings, const Unset& command) {
  std::string id = text_or_dash(resolve_project(settings, command.project), "id");
  EnvVars remaining = remove_variables(current_vars_for_change(settings, id, command.project), command.keys);
  write_env_vars(settings, id, remaining);
  platform::write_stdout("Removed.\n");
  deploy_after_change(settings, id, command.deploy);
}

}  // namespace

void env(Env command) {
  ConnectionSettings settings = connection_settings();
  std::visit(
      [&](const auto& chosen) {
        using T = std::decay_t<decltype(chosen)>;
        if constexpr (std::is_same_v<T, List>) list(settings, chosen);
        else if constexpr (std::is_same_v<T, Set>) set(settings, chosen);
        else if constexpr (std::is_same_v<T, Unset>) unset(settings, chosen);
        else static_assert(!sizeof(T), "every env command needs a handler");
      },
      command.command);
}

}  // namespace velto::commands
