#pragma once

#include "model.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto::sim {

// The simulated service's data, shared by all request threads. Every
// operation below takes the lock itself; deployments advance lazily, by the
// wall clock, whenever a request looks at a project.
struct SimState {
  std::mutex mutex;
  std::vector<Project> projects;
  std::unordered_map<std::string, std::size_t> by_id;
  Millis step_ms = 1500;
  std::optional<std::string> state_file;
  std::mt19937_64 random{std::random_device{}()};
  // Ids of projects whose next deployment fails, whatever their build does.
  std::set<std::string> fail_next_deploy;
};

// One SimState per set of projects, indexed by Account::projects; a deque, as
// a SimState cannot move.
using ProjectSets = std::deque<SimState>;

// The error of a deployment made to fail on request.
inline constexpr const char* failure_on_request = "build failed: made to fail by --fail-next-deploy";

// The id of the project with this id or slug, if there is one.
std::optional<std::string> project_id_for(const SimState& state, const std::string& id_or_slug);

// Rebuilds the id index; returns the first duplicated id, if any.
std::optional<std::string> index_projects(SimState& state);

// The project list as JSON text, written directly: it may be very long.
std::string projects_text(SimState& state);

// Each of these returns nothing when there is no project with that id.
std::optional<nlohmann::json> deployment_json(SimState& state, const std::string& id);
std::optional<nlohmann::json> logs_json(SimState& state, const std::string& id,
                                        std::size_t lines);
std::optional<nlohmann::json> env_json(SimState& state, const std::string& id);

enum class Deduped { no, yes };

struct DeployOutcome {
  Deduped deduped;
  nlohmann::json body;
};

std::optional<DeployOutcome> deploy(SimState& state, const std::string& id,
                                    const std::string& trigger);

enum class Found { no, yes };

Found replace_env(SimState& state, const std::string& id, std::vector<EnvVar> vars);

// Writes the state file, if there is one. Problems are reported on standard
// error: the service keeps running on its in-memory state.
void save_state(SimState& state);

}  // namespace velto::sim
