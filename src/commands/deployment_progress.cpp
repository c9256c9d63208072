#include "commands/deployment_progress.h"

namespace velto::commands {

std::string_view deployment_started_line(const Json& answer) {
  const Json* deduped = find_member(answer, "deduped");
  if (deduped != nullptr && deduped->is_boolean() && deduped->get<bool>()) {
    return "A deployment is already in progress; following it.\n";
  }
  return "Deployment queued.\n";
}

DeploymentPoll observe_deployment(const Json& record, std::string& last_shown,
                                  std::string_view address, PollForms forms) {
  DeploymentPoll poll;
  std::string status = text_or_dash(record, "status");
  if (status != last_shown) {
    poll.out = "  " + text::shown(status, forms.out) + "\n";
    last_shown = status;
  }
  if (status == "deployed") {
    poll.out += "Done: " + text::shown(address, forms.out) + "\n";
    poll.outcome = WaitOutcome::deployed;
  } else if (status == "failed") {
    const Json* error = find_member(record, "error");
    std::string message =
        error != nullptr && error->is_string() ? error->get<std::string>() : "see logs with: velto logs";
    poll.err = "Deployment failed: " + text::shown(message, forms.err) + "\n";
    poll.outcome = WaitOutcome::failed;
  }
  return poll;
}

}  // namespace velto::commands
