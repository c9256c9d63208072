#pragma once

#include <string>
#include <string_view>

#include "commands/deployment_record.h"
#include "text/terminal_form.h"

namespace velto::commands {

// The line that answers the deployment request: only a JSON `true` "deduped"
// means an earlier deployment is still running.
std::string_view deployment_started_line(const DeploymentAnswer& answer);

enum class WaitOutcome { waiting, deployed, failed };

// What one poll of the deployment record shows.
struct DeploymentPoll {
  std::string out;  // the status line when the status changed, and the "Done:" line
  std::string err;  // the failure report
  WaitOutcome outcome = WaitOutcome::waiting;
};

// Folds one deployment record into the wait. `last_shown` is the status shown
// last (empty before the first poll), as sent, and is updated; `address` is
// the project's public address, shown once the deployment succeeded; `forms`
// is how the service's texts appear on each stream.
DeploymentPoll observe_deployment(const DeploymentRecord& record, std::string& last_shown,
                                  std::string_view address, text::StreamForms forms = {});

}  // namespace velto::commands
