#include "commands/deployment_request.h"

#include <string>

#include "api/api_request.h"

namespace velto::commands {

DeploymentAnswer request_deployment(const ConnectionSettings& settings, std::string_view id) {
  return api_request_record<DeploymentAnswer, deployment_answer_members>(settings, "POST", project_path(id, "deploy"),
                                                                         request_text(Json{{"trigger", "cli"}}));
}

}  // namespace velto::commands
