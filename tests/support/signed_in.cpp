/*
 * Runs velto as a signed-in user of a script server: the server's base URL and a fixed token
 * become the environment that the run's options carry to run_velto.
 */
#include "support/signed_in.h"

namespace velto::test {

std::map<std::string, std::string> signed_in_environment(const std::string& api) {
  return {{"VELTO_API", api}, {"VELTO_TOKEN", "vlt_test"}};
}

std::map<std::string, std::string> signed_in_environment(const ScriptServer& server) {
  return signed_in_environment(server.base_url());
}

RunResult run_signed_in(const ScriptServer& server, const std::vector<std::string>& words, ProgramBuild build) {
  RunOptions options;
  options.environment = signed_in_environment(server);
  options.build = build;
  return run_velto(words, options);
}

}  // namespace velto::test
