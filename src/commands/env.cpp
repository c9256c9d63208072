#include "commands/handlers.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "api/api_request.h"
#include "api/project.h"
#include "commands/deployment_request.h"
#include "commands/env_edit.h"
#include "commands/env_vars.h"
#include "config/connection_settings.h"
#include "platform/failure_exit.h"
#include "platform/http.h"
#include "platform/output.h"
#include "platform/text_form.h"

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
  if (!read) platform::failure_exit("could not read the current variables of '" + shown_project + "'; nothing was changed");
  if (read->has_placeholders) {
    platform::failure_exit("could not read the current variables of '" + shown_project + "' as text; nothing was changed");
  }
  return std::move(read->vars);
}

}  // namespace

void env_list(const cli::ParsedCommand& command) {
  ConnectionSettings settings = connection_settings();
  std::string id = text_or_dash(resolve_project(settings, cli::text(command, project_argument)), "id");
  EnvListText shown;
  shown.form = platform::text_form(platform::Stream::standard_output);
  EnvVarsReader reader(shown);
  if (!api_request_read(settings, "GET", project_path(id, "env"), reader, platform::StreamedBody::held) ||
      !reader.has_list() || shown.entries == 0) {
    platform::write_stdout("No variables set.\n");
    return;
  }
  for (const std::string& piece : shown.pieces) platform::write_stdout(piece);
}

void env_set(const cli::ParsedCommand& command) {
  ConnectionSettings settings = connection_settings();
  const std::string project = cli::text(command, project_argument);
  const std::vector<std::string> pairs = cli::texts(command, pairs_argument);
  std::string id = text_or_dash(resolve_project(settings, project), "id");
  auto edited = assign_variables(current_vars_for_change(settings, id, project), pairs,
                                 platform::text_form(platform::Stream::standard_error));
  if (auto* invalid = std::get_if<InvalidInput>(&edited)) platform::failure_exit(invalid->message);
  write_env_vars(settings, id, std::get<EnvVars>(edited));
  platform::write_stdout("Saved " + std::to_string(pairs.size()) + " variable(s).\n");
  deploy_after_change(settings, id, cli::present(command, set_deploy_flag));
}

void env_unset(const cli::ParsedCommand& command) {
  ConnectionSettings settings = connection_settings();
  const std::string project = cli::text(command, project_argument);
  std::string id = text_or_dash(resolve_project(settings, project), "id");
  EnvVars remaining =
      remove_variables(current_vars_for_change(settings, id, project), cli::texts(command, keys_argument));
  write_env_vars(settings, id, remaining);
  platform::write_stdout("Removed.\n");
  deploy_after_change(settings, id, cli::present(command, unset_deploy_flag));
}

}  // namespace velto::commands
