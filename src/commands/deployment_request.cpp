#include "commands/deployment_request.h"

#include <string>

#include "api/api_request.h"

namespace velto {

Json request_deployment(const ConnectionSettings& settings, std::string_view id) {
  std::string path = "/projects/" + path_segment(id) + "/deploy";
  return api_request(settings, "POST", path, Json{{"trigger", "cli"}});
}

}  // namespace velto
