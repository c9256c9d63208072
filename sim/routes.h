#pragma once

#include "accounts.h"
#include "state.h"

#include <httplib.h>

#include <chrono>

namespace velto::sim {

enum class RequestLog { off, on };

struct RouteOptions {
  std::chrono::milliseconds latency{0};
  RequestLog request_log = RequestLog::off;
};

// Registers every endpoint of the service, the token check that guards all of
// them and the JSON error answers. `state` and `accounts` must outlive the server.
void install_routes(httplib::Server& server, SimState& state, const Accounts& accounts,
                    RouteOptions options);

}  // namespace velto::sim
