#pragma once

#include "text/json_members.h"

namespace velto::commands {

// What `status` and `deploy` read of a deployment record.
struct DeploymentRecord {
  text::JsonField status, deployed_at, error;
};

inline constexpr text::JsonMembers<DeploymentRecord, 3> deployment_record_members = {{
    {"status", &DeploymentRecord::status},
    {"deployed_at", &DeploymentRecord::deployed_at},
    {"error", &DeploymentRecord::error},
}};

// What the answer to a deployment request says: whether it merged into one
// already running.
struct DeploymentAnswer {
  text::JsonField deduped;
};

inline constexpr text::JsonMembers<DeploymentAnswer, 1> deployment_answer_members = {{
    {"deduped", &DeploymentAnswer::deduped},
}};

}  // namespace velto::commands
