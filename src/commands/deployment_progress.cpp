/*
 * Turns the service's answers into terminal text and a wait outcome, without doing any output
 * itself.
 */
#include "commands/deployment_progress.h"

namespace velto::commands {

std::string_view deployment_started_line(const DeploymentAnswer& answer) {
  if (answer.deduped.is(text::JsonLiteral::true_value)) {
    return "A deployment is already in progress; following it.\n";
  }
  return "Deployment queued.\n";
}

DeploymentPoll observe_deployment(const DeploymentRecord& record, std::string& last_shown,
                                  std::string_view address, text::StreamForms forms) {
  DeploymentPoll poll;
  // A record without a status text counts as status "-": it is shown once and the wait goes on, as
  // does any status other than "deployed" and "failed".
  const std::string_view status = record.status.text_or("-");
  if (status != last_shown) {
    poll.out = "  " + text::shown(status, forms.standard_output) + "\n";
    last_shown = status;
  }
  if (status == "deployed") {
    // Appends, because a first poll that already says "deployed" has put the status line in `out`.
    poll.out += "Done: " + text::shown(address, forms.standard_output) + "\n";
    poll.outcome = WaitOutcome::deployed;
  } else if (status == "failed") {
    const std::string_view message = record.error.text_or("see logs with: velto logs");
    poll.err = "Deployment failed: " + text::shown(message, forms.standard_error) + "\n";
    poll.outcome = WaitOutcome::failed;
  }
  return poll;
}

}  // namespace velto::commands
