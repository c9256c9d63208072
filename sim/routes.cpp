#include "routes.h"

#include "request_bodies.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <thread>

namespace velto::sim {

namespace {

using nlohmann::json;
using httplib::Request;
using httplib::Response;
using httplib::Server;

// Bodies beyond this are refused; a realistic bound for a list of variables.
constexpr std::size_t max_body_bytes = 4 * 1024 * 1024;

void send_json(Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void send_error(Response& res, int status, const std::string& message) {
  send_json(res, status, {{"error", message}});
}

void send_project_not_found(Response& res) { send_error(res, 404, "project not found"); }

std::string default_error_text(int status) {
  switch (status) {
    case 400: return "bad request";
    case 401: return "invalid token";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request body too large";
    case 414: return "request URI too long";
    default: return status >= 500 ? "internal error" : "request failed";
  }
}

void install_account_routes(Server& server, const Accounts& accounts) {
  server.Get("/cli/whoami", [&accounts](const Request& req, Response& res) {
    // The pre-routing check has already accepted this header.
    const auto account = account_for_header(accounts, req.get_header_value("Authorization"));
    if (!account) return send_error(res, 401, "invalid token");
    send_json(res, 200, {{"id", account->id}, {"name", account->name}, {"email", account->email}});
  });
}

void install_project_routes(Server& server, SimState& state) {
  server.Get("/projects", [&state](const Request&, Response& res) {
    res.status = 200;
    res.set_content(projects_text(state), "application/json");
  });

  server.Get(R"(/projects/([^/]+)/deployment)", [&state](const Request& req, Response& res) {
    auto body = deployment_json(state, req.matches[1].str());
    if (!body) return send_project_not_found(res);
    send_json(res, 200, *body);
  });

  server.Post(R"(/projects/([^/]+)/deploy)", [&state](const Request& req, Response& res) {
    auto trigger = parse_deploy_body(req.body);
    if (auto* bad = std::get_if<BadRequest>(&trigger)) return send_error(res, 400, bad->message);
    auto outcome = deploy(state, req.matches[1].str(), std::get<std::string>(trigger));
    if (!outcome) return send_project_not_found(res);
    send_json(res, outcome->deduped == Deduped::yes ? 200 : 202, outcome->body);
  });

  server.Get(R"(/projects/([^/]+)/logs)", [&state](const Request& req, Response& res) {
    std::string lines_text;
    const bool has_lines = req.has_param("lines");
    if (has_lines) lines_text = req.get_param_value("lines");
    auto lines = parse_lines_param(has_lines ? &lines_text : nullptr);
    if (auto* bad = std::get_if<BadRequest>(&lines)) return send_error(res, 400, bad->message);
    auto body = logs_json(state, req.matches[1].str(), std::get<std::size_t>(lines));
    if (!body) return send_project_not_found(res);
    send_json(res, 200, *body);
  });

  server.Get(R"(/projects/([^/]+)/env)", [&state](const Request& req, Response& res) {
    auto body = env_json(state, req.matches[1].str());
    if (!body) return send_project_not_found(res);
    send_json(res, 200, *body);
  });

  server.Put(R"(/projects/([^/]+)/env)", [&state](const Request& req, Response& res) {
    auto vars = parse_env_body(req.body);
    if (auto* bad = std::get_if<BadRequest>(&vars)) return send_error(res, 400, bad->message);
    auto& list = std::get<std::vector<EnvVar>>(vars);
    if (replace_env(state, req.matches[1].str(), std::move(list)) == Found::no) {
      return send_project_not_found(res);
    }
    send_json(res, 200, {{"ok", true}});
  });
}

}  // namespace

void install_routes(Server& server, SimState& state, const Accounts& accounts,
                    RouteOptions options) {
  server.set_payload_max_length(max_body_bytes);

  server.set_pre_routing_handler([&accounts, options](const Request& req, Response& res) {
    if (options.latency.count() > 0) std::this_thread::sleep_for(options.latency);
    if (!account_for_header(accounts, req.get_header_value("Authorization"))) {
      send_error(res, 401, "invalid token");
      return Server::HandlerResponse::Handled;
    }
    return Server::HandlerResponse::Unhandled;
  });

  // Every error answer is JSON, also those the HTTP layer produces itself.
  server.set_error_handler(
      Server::HandlerWithResponse([](const Request&, Response& res) {
        if (!res.body.empty()) return Server::HandlerResponse::Unhandled;
        send_error(res, res.status, default_error_text(res.status));
        return Server::HandlerResponse::Handled;
      }));

  server.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
    send_error(res, 500, "internal error");
  });

  if (options.request_log == RequestLog::on) {
    server.set_logger([](const Request& req, const Response& res) {
      std::fprintf(stderr, "velto-sim: %s %s -> %d\n", req.method.c_str(), req.target.c_str(),
                   res.status);
    });
  }

  install_account_routes(server, accounts);
  install_project_routes(server, state);
}

}  // namespace velto::sim
