/*
 * Answers requests about projects from memory, starts deployments and replaces environment
 * variables. Functions working on one project hold the mutex throughout, find it through the id
 * index and, where its deployment or logs matter, first advance it to the present time. A started
 * deployment or replaced variables are saved before the lock is released. index_projects must run
 * after the project list is filled or reordered, before a lookup.
 */
#include "state.h"

#include "clock.h"
#include "deployments.h"
#include "persistence.h"
#include "text/json_string.h"

#include <cstdio>

namespace velto::sim {

namespace {

using nlohmann::json;

// The caller holds the mutex. The pointer leads into the projects vector, so it is good only until
// that vector grows or is reordered.
Project* find(SimState& state, const std::string& id) {
  auto it = state.by_id.find(id);
  return it == state.by_id.end() ? nullptr : &state.projects[it->second];
}

// The caller already holds the mutex. It is not recursive, so deploy and replace_env call this and
// not save_state, which would lock it again.
void save_locked(SimState& state) {
  if (!state.state_file) return;
  if (auto error = save_projects(*state.state_file, state.projects)) {
    std::fprintf(stderr, "velto-sim: could not save state: %s\n", error->c_str());
  }
}

std::string new_deployment_id(SimState& state) {
  static constexpr char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string id = "dep_";
  // The remainder is 0 to 35, so it never picks the terminating null at index 36.
  for (int i = 0; i < 12; ++i) id += alphabet[state.random() % 36];
  return id;
}

}  // namespace

// Stops at the first repeated id with the index only partly built: ids a, b, a return a, leaving a
// at 0 and b at 1. Takes no lock itself.
std::optional<std::string> index_projects(SimState& state) {
  state.by_id.clear();
  state.by_id.reserve(state.projects.size());
  for (std::size_t i = 0; i < state.projects.size(); ++i) {
    if (!state.by_id.emplace(state.projects[i].id, i).second) return state.projects[i].id;
  }
  return std::nullopt;
}

// An id wins over another project's equal slug; among equal slugs the first in the list wins.
// Takes no lock itself.
std::optional<std::string> project_id_for(const SimState& state, const std::string& id_or_slug) {
  if (state.by_id.contains(id_or_slug)) return id_or_slug;
  for (const Project& project : state.projects) {
    if (project.slug == id_or_slug) return project.id;
  }
  return std::nullopt;
}

std::string projects_text(SimState& state) {
  std::lock_guard lock(state.mutex);
  const Millis now = now_ms();
  std::string out;
  out.reserve(state.projects.size() * 160 + 2);
  out += '[';
  for (const auto& p : state.projects) {
    if (out.size() > 1) out += ',';
    out += "{\"id\":";
    text::append_json_string(out, p.id);
    out += ",\"slug\":";
    text::append_json_string(out, p.slug);
    out += ",\"name\":";
    text::append_json_string(out, p.name);
    out += ",\"status\":";
    text::append_json_string(out, project_status(p, now));
    out += ",\"type\":";
    text::append_json_string(out, p.type);
    out += ",\"created_at\":";
    text::append_json_string(out, iso_utc_seconds(p.created_ms));
    out += '}';
  }
  out += ']';
  return out;
}

std::optional<json> deployment_json(SimState& state, const std::string& id) {
  std::lock_guard lock(state.mutex);
  Project* project = find(state, id);
  if (!project) return std::nullopt;
  // One reading of the clock serves the whole answer, so its status and times cannot disagree.
  const Millis now = now_ms();
  advance(*project, now);

  const auto deployed = last_deployed_ms(*project, now);
  json body = {{"deployed_at", deployed ? iso_utc_seconds(*deployed) : "never"}};
  if (!project->deployment) {
    body["status"] = "none";
    return body;
  }
  const Deployment& d = *project->deployment;
  const Stage stage = stage_at(d, now);
  body["id"] = d.id;
  body["status"] = stage_name(stage);
  body["trigger"] = d.trigger;
  body["started_at"] = iso_utc_seconds(d.started_ms);
  // deploy hands over the error when the deployment starts, so it is held back here until the
  // failed stage is reached.
  if (stage == Stage::failed && d.error) body["error"] = *d.error;
  return body;
}

std::optional<json> logs_json(SimState& state, const std::string& id, std::size_t lines) {
  std::lock_guard lock(state.mutex);
  Project* project = find(state, id);
  if (!project) return std::nullopt;
  advance(*project, now_ms());

  if (project->logs.empty()) {
    return json{{"available", false},
                {"message", "No logs yet for this project. Deploy it to see its build log."}};
  }
  json out = json::array();
  // The comparison keeps the unsigned subtraction from wrapping: 500 lines with 100 asked start at
  // 400, 30 lines with 100 asked start at 0.
  const std::size_t first = project->logs.size() > lines ? project->logs.size() - lines : 0;
  for (std::size_t i = first; i < project->logs.size(); ++i) {
    const LogLine& line = project->logs[i];
    out.push_back({{"ts", iso_utc_millis(line.ts_ms)},
                   {"local", local_hms(line.ts_ms)},
                   {"text", line.text}});
  }
  return json{{"available", true}, {"lines", std::move(out)}};
}

std::optional<json> env_json(SimState& state, const std::string& id) {
  std::lock_guard lock(state.mutex);
  Project* project = find(state, id);
  if (!project) return std::nullopt;
  json vars = json::array();
  for (const auto& var : project->env) vars.push_back({{"key", var.key}, {"value", var.value}});
  return json{{"vars", std::move(vars)}};
}

std::optional<DeployOutcome> deploy(SimState& state, const std::string& id,
                                    const std::string& trigger) {
  std::lock_guard lock(state.mutex);
  Project* project = find(state, id);
  if (!project) return std::nullopt;
  const Millis now = now_ms();
  advance(*project, now);

  if (project->deployment && is_running(*project->deployment, now)) {
    const Deployment& d = *project->deployment;
    return DeployOutcome{Deduped::yes, {{"deduped", true},
                                        {"id", d.id},
                                        {"status", stage_name(stage_at(d, now))}}};
  }
  std::optional<std::string> error = project->build_failure;
  // Erasing the mark uses it up, so it fails one deployment only, and its error replaces the
  // project's own. A deduplicated request returned earlier and leaves the mark in place.
  if (state.fail_next_deploy.erase(id) > 0) error = failure_on_request;
  const Deployment& d = start_deployment(*project, new_deployment_id(state), trigger, now,
                                         state.step_ms, std::move(error));
  save_locked(state);
  return DeployOutcome{Deduped::no, {{"deduped", false},
                                     {"id", d.id},
                                     {"status", stage_name(stage_at(d, now))}}};
}

Found replace_env(SimState& state, const std::string& id, std::vector<EnvVar> vars) {
  std::lock_guard lock(state.mutex);
  Project* project = find(state, id);
  if (!project) return Found::no;
  project->env = std::move(vars);
  save_locked(state);
  return Found::yes;
}

void save_state(SimState& state) {
  std::lock_guard lock(state.mutex);
  save_locked(state);
}

}  // namespace velto::sim
