#include "commands/deployment_request.h"

#include <string>

#include "api/api_request.h"

namespace velto::commands {

Json request_deployment(const ConnectionSettings& settings, std::string_view id) {
  return api_request(settings, "POST", project_path(id, "deploy"), Json{{"trigger", "cli"}});
}

}  // namespace velto::commands
