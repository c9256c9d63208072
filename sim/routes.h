#pragma once

#include "accounts.h"
#include "options.h"
#include "state.h"

#include <httplib.h>

#include <chrono>
#include <vector>

namespace velto::sim {

struct RouteOptions {
  std::chrono::milliseconds latency{0};
  RequestLog request_log = RequestLog::off;
  std::vector<CannedAnswer> answers;  // given instead of the service's own
  std::vector<RouteKey> cut_off;      // answers whose body breaks off half way
};

// Registers every endpoint of the service, the token check that guards all of
// them and the JSON error answers. Each request sees the projects of the
// account whose token it carries. `states` and `accounts` must outlive the server.
void install_routes(httplib::Server& server, ProjectSets& states, const Accounts& accounts,
                    RouteOptions options);

}  // namespace velto::sim
