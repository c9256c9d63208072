#pragma once

#include "model.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::sim {

enum class DemoProjects { seed, skip };
enum class RequestLog { off, on };

// A request named by its method and path (the path without its query).
struct RouteKey {
  std::string method;
  std::string path;

  friend bool operator==(const RouteKey&, const RouteKey&) = default;
};

// An answer given instead of the service's own, for scripts to see how
// their client copes with it.
struct CannedAnswer {
  RouteKey route;
  int status = 200;
  std::string body;
};

// An account with a token and projects of its own.
struct ExtraAccount {
  std::string token;
  std::string name;
};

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
  std::vector<std::string> fail_next_deploy;  // project ids or slugs
  std::vector<CannedAnswer> answers;
  std::vector<RouteKey> cut_off;
  std::vector<ExtraAccount> accounts;
};

// One option of the command line, as help and the manual page show it.
struct SimOption {
  std::string_view name;         // "--port"
  std::string_view placeholder;  // "PORT"; empty for an option without a value
  std::string help;              // one or more sentences, unwrapped
  bool repeatable = false;
};

// Every option, in the order help shows them; the parser knows no others.
const std::vector<SimOption>& sim_option_table();

inline constexpr std::string_view sim_summary = "a local stand-in for the Veltohub service";
inline constexpr std::string_view sim_description =
    "A local stand-in for the Veltohub service: the same JSON API, a demo account and demo projects "
    "whose deployments run through their stages in a few seconds. When ready it prints its base URL on "
    "the first line of standard output.";
inline constexpr std::string_view sim_stopping =
    "Stop it with Ctrl-C or SIGTERM; it then saves the state file and exits with 0.";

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
