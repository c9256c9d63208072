/*
 * Posts a small JSON body to the project's deploy path and reads the reply into a
 * DeploymentAnswer, without waiting for the deployment itself.
 */
#include "commands/deployment_request.h"

#include <string>

#include "api/api_request.h"

namespace velto::commands {

DeploymentAnswer request_deployment(const config::ConnectionSettings& settings, std::string_view id) {
  return api::api_request_record<DeploymentAnswer, deployment_answer_members>(
      settings, "POST", api::project_path(id, "deploy"), api::request_text(api::Json{{"trigger", "cli"}}));
}

}  // namespace velto::commands
