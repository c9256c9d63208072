#include "support/signed_in.h"

namespace velto::test {

std::map<std::string, std::string> signed_in_environment(const ScriptServer& server) {
  return {{"VELTO_API", server.base_url()}, {"VELTO_TOKEN", "vlt_test"}};
}

RunResult run_signed_in(const ScriptServer& server, const std::vector<std::string>& words) {
  RunOptions options;
  options.environment = signed_in_environment(server);
  return run_velto(words, options);
}

}  // namespace velto::test
