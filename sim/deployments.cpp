/*
 * Derives a deployment's stage from its start, its step length and the time passed in, so no timer
 * runs. The queries only compute; advance changes the project, adding log lines that have come due
 * and switching the live version when a deployment succeeds. It resumes from script_emitted,
 * runtime_cursor and settled, so a second call with the same time adds nothing. start_deployment
 * uses it to write the first lines.
 */
#include "deployments.h"

#include "log_script.h"

#include <algorithm>
#include <vector>

namespace velto::sim {

namespace {

void add_runtime_lines(const Project& project, Millis live_since, std::int64_t& cursor,
                       Millis until, std::vector<LogLine>& out) {
  if (until < live_since + 1000) return;
  std::int64_t last = (until - live_since) / 1000;
  if (runtime_line_time(project, live_since, last) > until) --last;
  std::int64_t first = cursor + 1;
  // After a long quiet spell only the newest lines can survive the cap anyway.
  const auto cap = static_cast<std::int64_t>(max_log_lines);
  if (last - first + 1 > cap) first = last - cap + 1;
  for (std::int64_t n = first; n <= last; ++n) {
    out.push_back({runtime_line_time(project, live_since, n),
                   runtime_line_text(project, live_since, n)});
  }
  cursor = std::max(cursor, last);
}

}  // namespace

std::string_view stage_name(Stage stage) {
  switch (stage) {
    case Stage::queued: return "queued";
    case Stage::building: return "building";
    case Stage::deploying: return "deploying";
    case Stage::deployed: return "deployed";
    case Stage::failed: return "failed";
  }
  return "queued";
}

Stage stage_at(const Deployment& deployment, Millis now) {
  // With a step of 1500 a good deployment is queued before 1500 ms, building before 3000 and
  // deploying before 4500. A failing one finishes at 3000, so this test keeps it from showing as
  // deploying.
  if (now >= finished_at(deployment)) return deployment.error ? Stage::failed : Stage::deployed;
  const Millis elapsed = now - deployment.started_ms;
  if (elapsed < deployment.step_ms) return Stage::queued;
  if (elapsed < 2 * deployment.step_ms) return Stage::building;
  return Stage::deploying;
}

Millis finished_at(const Deployment& deployment) {
  return deployment.started_ms + deployment.step_ms * (deployment.error ? 2 : 3);
}

bool is_running(const Deployment& deployment, Millis now) {
  return now < finished_at(deployment);
}

std::string project_status(const Project& project, Millis now) {
  if (!project.deployment) return "new";
  switch (Stage stage = stage_at(*project.deployment, now)) {
    case Stage::deployed: return "live";
    default: return std::string(stage_name(stage));
  }
}

std::optional<Millis> last_deployed_ms(const Project& project, Millis now) {
  const auto& deployment = project.deployment;
  // A finished deployment counts here even before advance has settled it.
  if (deployment && !deployment->error && now >= finished_at(*deployment)) {
    return finished_at(*deployment);
  }
  return project.live_since_ms;
}

void advance(Project& project, Millis now) {
  std::vector<LogLine> fresh;
  Deployment* deployment = project.deployment ? &*project.deployment : nullptr;

  if (deployment) {
    auto script = build_script(project, *deployment);
    while (deployment->script_emitted < script.size() &&
           script[deployment->script_emitted].ts_ms <= now) {
      fresh.push_back(std::move(script[deployment->script_emitted++]));
    }
  }

  const bool goes_live = deployment && !deployment->error && !deployment->settled &&
                         now >= finished_at(*deployment);
  // The outgoing version logs up to the moment of the switch and the new one from there, so a late
  // call still gives each second to the right version.
  const Millis old_version_until = goes_live ? finished_at(*deployment) : now;
  if (project.live_since_ms) {
    add_runtime_lines(project, *project.live_since_ms, project.runtime_cursor, old_version_until,
                      fresh);
  }
  if (goes_live) {
    deployment->settled = true;
    project.live_since_ms = finished_at(*deployment);
    // Line numbers belong to one live_since_ms, so a new version counts from 1 again.
    project.runtime_cursor = 0;
    add_runtime_lines(project, *project.live_since_ms, project.runtime_cursor, now, fresh);
  }

  if (fresh.empty() && !goes_live) return;
  // Build and runtime lines were added in separate runs and must be merged by time. The stable
  // sort keeps script order when times are equal, as all script times are with a step of 0.
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const LogLine& a, const LogLine& b) { return a.ts_ms < b.ts_ms; });
  const std::size_t skip = fresh.size() > max_log_lines ? fresh.size() - max_log_lines : 0;
  for (std::size_t i = skip; i < fresh.size(); ++i) project.logs.push_back(std::move(fresh[i]));
  drop_oldest_lines(project.logs);
}

const Deployment& start_deployment(Project& project, std::string id, std::string trigger,
                                   Millis now, Millis step_ms, std::optional<std::string> error) {
  Deployment deployment;
  deployment.id = std::move(id);
  deployment.trigger = std::move(trigger);
  deployment.started_ms = now;
  deployment.step_ms = step_ms;
  deployment.error = std::move(error);
  project.deployment = std::move(deployment);
  advance(project, now);
  return *project.deployment;
}

}  // namespace velto::sim
