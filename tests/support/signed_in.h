#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"

namespace velto::test {

// The environment of a run signed in against the service at `api`:
// VELTO_API is that address and VELTO_TOKEN "vlt_test".
std::map<std::string, std::string> signed_in_environment(const std::string& api);
std::map<std::string, std::string> signed_in_environment(const ScriptServer& server);

// Runs velto with `words` (the command's name first) signed in against `server`.
RunResult run_signed_in(const ScriptServer& server, const std::vector<std::string>& words,
                        ProgramBuild build = ProgramBuild::release);

}  // namespace velto::test
