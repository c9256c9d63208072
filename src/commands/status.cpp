/*
 * Prints one project's address and deployment state, using two requests that share the same
 * connection settings and one write at the end.
 */
#include "commands/handlers.h"

#include <string>

#include "api/api_request.h"
#include "api/json.h"
#include "api/project.h"
#include "commands/project_table.h"
#include "config/connection_settings.h"
#include "platform/output.h"
#include "platform/text_form.h"

namespace velto::commands {

void status(const cli::ParsedCommand& command) {
  config::ConnectionSettings settings = config::connection_settings();
  // The argument may be an id, a slug or a name, but the deployment path below takes the id, so
  // the project record has to come first.
  api::Json project = api::resolve_project(settings, cli::value(command, project_argument));
  const DeploymentRecord deployment = api::api_request_record<DeploymentRecord, deployment_record_members>(
      settings, "GET", api::project_path(api::text_or_dash(project, "id"), "deployment"));
  // Printed only now, so a failed request leaves standard output empty.
  platform::write_stdout(
      format_project_status(project, deployment, platform::text_form(platform::Stream::standard_output)));
}

}  // namespace velto::commands
