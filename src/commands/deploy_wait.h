#pragma once

#include <string>
#include <string_view>

#include "api/json.h"

namespace velto {

// The line that answers the deployment request: only a JSON `true` "deduped"
// means an earlier deployment is still running.
std::string_view deployment_started_line(const Json& answer);

enum class WaitOutcome { waiting, deployed, failed };

// What one poll of the deployment record shows.
struct DeploymentPoll {
  std::string out;  // the status line when the status changed, and the "Done:" line
  std::string err;  // the failure report
  WaitOutcome outcome = WaitOutcome::waiting;
};

// Folds one deployment record into the wait. `last_shown` is the status shown
// last (empty before the first poll) and is updated; `address` is the
// project's public address, shown once the deployment succeeded.
DeploymentPoll observe_deployment(const Json& record, std::string& last_shown,
                                  std::string_view address);

}  // namespace velto
