#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::sim {

// Milliseconds since the Unix epoch (UTC).
using Millis = std::int64_t;

struct LogLine {
  Millis ts_ms = 0;
  std::string text;
};

struct EnvVar {
  std::string key;
  std::string value;
};

struct Deployment {
  std::string id;
  std::string trigger;
  Millis started_ms = 0;
  // Kept per deployment so that a restart with another --step-ms does not
  // rewrite the history of deployments already made.
  Millis step_ms = 0;
  // Set when this deployment ends in failure; the text is what users see.
  std::optional<std::string> error;
  // How many lines of the build script are already in the project's log.
  std::size_t script_emitted = 0;
  // Whether a successful end has been applied to the project (live version).
  bool settled = false;
};

struct Project {
  std::string id;
  std::string slug;
  std::string name;
  std::string type;
  Millis created_ms = 0;
  // Present for projects whose builds always fail, with the reason shown.
  std::optional<std::string> build_failure;
  std::vector<EnvVar> env;
  // The most recent deployment; older ones leave only their log lines.
  std::optional<Deployment> deployment;
  // When the version now serving went live, if any version is live.
  std::optional<Millis> live_since_ms;
  // Runtime lines are numbered from 1 after live_since_ms; the last one logged.
  std::int64_t runtime_cursor = 0;
  // Oldest first, at most max_log_lines.
  std::vector<LogLine> logs;
};

inline constexpr std::size_t max_log_lines = 5000;

inline void drop_oldest_lines(std::vector<LogLine>& logs) {
  if (logs.size() > max_log_lines) {
    logs.erase(logs.begin(), logs.end() - static_cast<std::ptrdiff_t>(max_log_lines));
  }
}

}  // namespace velto::sim
