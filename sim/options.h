#pragma once

#include "model.h"
#include "routes.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velto::sim {

enum class DemoProjects { seed, skip };

struct SimOptions {
  std::string host = "127.0.0.1";
  int port = 0;
  std::vector<std::string> tokens;
  std::vector<std::string> token_files;
  DemoProjects demo_projects = DemoProjects::seed;
  std::size_t seed_projects = 0;
  Millis step_ms = 1500;
  Millis latency_ms = 0;
  std::optional<std::string> state_file;
  std::optional<std::string> cert_file;
  std::optional<std::string> key_file;
  RequestLog request_log = RequestLog::off;
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;
};

using ParsedOptions = std::variant<SimOptions, ShowHelp, ShowVersion, UsageError>;

ParsedOptions parse_options(const std::vector<std::string>& args);

std::string usage_text();

// The project version of the build (CMakeLists.txt).
inline constexpr const char* sim_version = VELTO_VERSION;

}  // namespace velto::sim
