#pragma once

#include "model.h"

#include <optional>
#include <string>
#include <string_view>

namespace velto::sim {

// A deployment spends one step in each stage: queued, building, deploying;
// a failing one fails at the end of building.
enum class Stage { queued, building, deploying, deployed, failed };

std::string_view stage_name(Stage stage);

Stage stage_at(const Deployment& deployment, Millis now);
Millis finished_at(const Deployment& deployment);
bool is_running(const Deployment& deployment, Millis now);

// What the project list shows: "new", a running stage, "live" or "failed".
std::string project_status(const Project& project, Millis now);

// When the version that serves now went live, if any.
std::optional<Millis> last_deployed_ms(const Project& project, Millis now);

// Brings the project's log and live version up to `now`: the deployment's
// build lines that are due, and one runtime line per second of the live
// version. Bounded: the log never holds more than max_log_lines.
void advance(Project& project, Millis now);

// Replaces the project's deployment with a new one starting at `now`, which
// fails with `error` when there is one. The caller has advanced the project
// to `now` and checked that no deployment is running.
const Deployment& start_deployment(Project& project, std::string id, std::string trigger,
                                   Millis now, Millis step_ms, std::optional<std::string> error);

}  // namespace velto::sim
