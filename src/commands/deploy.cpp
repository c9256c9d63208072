/*
 * Carries out `deploy`: resolves the project, requests the deployment, then polls its record until
 * observe_deployment reports an end. Success returns normally, while a failed deployment leaves as
 * a platform::Failure.
 */
#include "commands/handlers.h"

#include <string>

#include "api/api_request.h"
#include "api/project.h"
#include "commands/deployment_progress.h"
#include "commands/deployment_request.h"
#include "commands/poll_interval.h"
#include "config/connection_settings.h"
#include "platform/failure.h"
#include "platform/output.h"
#include "platform/sleep.h"
#include "platform/text_form.h"

namespace velto::commands {

void deploy(const cli::ParsedCommand& command) {
  config::ConnectionSettings settings = config::connection_settings();
  api::Json project = api::resolve_project(settings, cli::value(command, project_argument));
  std::string id = api::text_or_dash(project, "id");

  // The request is made while the argument is evaluated, so the line is written only once the
  // service has answered.
  platform::write_stdout(deployment_started_line(request_deployment(settings, id)));
  if (cli::present(command, no_wait_flag)) return;

  std::string address = api::project_address(project);
  std::string record_path = api::project_path(id, "deployment");
  // Lives outside the loop so that a status is shown when it changes, not on every poll.
  std::string last_shown;
  const text::StreamForms forms = platform::stream_forms();
  // No limit on polls: the service decides when the deployment has ended.
  while (true) {
    // Sleeping first means that even a deployment that ends at once is reported after one
    // interval.
    platform::sleep_for(poll_interval);
    DeploymentPoll poll = observe_deployment(
        api::api_request_record<DeploymentRecord, deployment_record_members>(settings, "GET", record_path), last_shown,
        address, forms);
    platform::write_stdout(poll.out);
    // The final state reaches its reader before the failure report, which
    // goes unbuffered to standard error.
    platform::flush_stdout();
    platform::end_if_reader_gone();
    switch (poll.outcome) {
      case WaitOutcome::waiting:
        // Leaves only the switch; the loop goes on to the next poll.
        break;
      case WaitOutcome::deployed:
        return;
      case WaitOutcome::failed:
        throw platform::Failure{poll.err};
    }
  }
}

}  // namespace velto::commands
