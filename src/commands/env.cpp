#include "commands/handlers.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "api/api_request.h"
#include "api/project.h"
#include "commands/deployment_request.h"
#include "commands/env_edit.h"
#include "commands/env_vars.h"
#include "config/connection_settings.h"
#include "platform/failure.h"
#include "platform/http.h"
#include "platform/output.h"
#include "platform/text_form.h"

namespace velto::commands {

namespace {

void deploy_after_change(const config::ConnectionSettings& settings, const std::string& id, bool deploy) {
  if (deploy) {
    // Whether the service merged it into a running deployment makes no
    // difference here: the change goes out either way.
    request_deployment(settings, id);
    platform::write_stdout("Deployment queued.\n");
  } else {
    platform::write_stdout("Run `velto deploy <project>` for the change to take effect.\n");
  }
}

// The list that a change starts from, with `edit` applied. Writing back
// without it would wipe out every variable the service holds, and writing
// back a placeholder would replace the service's value with it: a change
// needs the list as it is.
std::string changed_vars_body(const config::ConnectionSettings& settings, const std::string& id,
                              const std::string& project, const EnvEdit& edit) {
  std::optional<EnvChange> read = read_env_change(settings, id, edit);
  const std::string shown_project = platform::shown(project, platform::Stream::standard_error);
  if (!read) platform::fail("could not read the current variables of '" + shown_project + "'; nothing was changed");
  if (read->has_placeholders) {
    platform::fail("could not read the current variables of '" + shown_project + "' as text; nothing was changed");
  }
  return std::move(read->body);
}

}  // namespace

void env_list(const cli::ParsedCommand& command) {
  config::ConnectionSettings settings = config::connection_settings();
  std::string id = api::text_or_dash(api::resolve_project(settings, cli::value(command, project_argument)), "id");
  EnvListText shown;
  shown.form = platform::text_form(platform::Stream::standard_output);
  EnvVarsReader reader(shown);
  if (!api::api_request_read(settings, "GET", api::project_path(id, "env"), reader, platform::BodyLimit::max_held) ||
      !reader.has_list() || shown.entries == 0) {
    platform::write_stdout("No variables set.\n");
    return;
  }
  for (const std::string& piece : shown.pieces) platform::write_stdout(piece);
}

void env_set(const cli::ParsedCommand& command) {
  config::ConnectionSettings settings = config::connection_settings();
  const std::string project = cli::value(command, project_argument);
  const std::vector<std::string> pairs = cli::values(command, pairs_argument);
  std::string id = api::text_or_dash(api::resolve_project(settings, project), "id");
  auto edit = assignment(pairs, platform::text_form(platform::Stream::standard_error));
  // The list is read first, as its failures come before those of the pairs.
  const auto* valid = std::get_if<EnvEdit>(&edit);
  std::string body = changed_vars_body(settings, id, project, valid ? *valid : EnvEdit{});
  if (!valid) platform::fail(std::get<InvalidInput>(edit).message);
  write_env_vars(settings, id, std::move(body));
  platform::write_stdout("Saved " + std::to_string(pairs.size()) + " variable(s).\n");
  deploy_after_change(settings, id, cli::present(command, set_deploy_flag));
}

void env_unset(const cli::ParsedCommand& command) {
  config::ConnectionSettings settings = config::connection_settings();
  const std::string project = cli::value(command, project_argument);
  std::string id = api::text_or_dash(api::resolve_project(settings, project), "id");
  write_env_vars(settings, id, changed_vars_body(settings, id, project, removal(cli::values(command, keys_argument))));
  platform::write_stdout("Removed.\n");
  deploy_after_change(settings, id, cli::present(command, unset_deploy_flag));
}

}  // namespace velto::commands
