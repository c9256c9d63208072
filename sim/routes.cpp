/*
 * Connects the HTTP endpoints to the functions that read and change an account's projects. A
 * request first passes the pre-routing handler, which waits, checks the token and may give a
 * canned answer; otherwise a route handler finds the account's state, parses the input and sends
 * JSON. Route handlers and canned answers go through the same wrapper, which can break their
 * bodies off. The error handler then fills in error answers that have no body yet.
 */
#include "routes.h"

#include "request_bodies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

namespace velto::sim {

namespace {

using nlohmann::json;
using httplib::Request;
using httplib::Response;
using httplib::Server;

// Bodies beyond this are refused; a realistic bound for a list of variables.
constexpr std::size_t max_body_bytes = 4 * 1024 * 1024;

// Invalid UTF-8 is replaced in the output; with the default setting dump would throw instead.
void send_json(Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void send_error(Response& res, int status, const std::string& message) {
  send_json(res, status, {{"error", message}});
}

void send_project_not_found(Response& res) { send_error(res, 404, "project not found"); }

// What a request's body or parameter says, or none after a 400 that says
// why it was refused.
template <typename T>
std::optional<T> accepted(Response& res, std::variant<T, BadRequest> parsed) {
  if (auto* bad = std::get_if<BadRequest>(&parsed)) {
    send_error(res, 400, bad->message);
    return std::nullopt;
  }
  // The variant was passed by value, so its content can be moved out.
  return std::move(std::get<T>(parsed));
}

// A project's document, or 404 when the account has no such project.
void send_project_document(Response& res, const std::optional<json>& body) {
  if (!body) return send_project_not_found(res);
  send_json(res, 200, *body);
}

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

// Compares the literal path, not a route pattern, so each project's path has to be given in full.
bool is_route(const Request& req, const RouteKey& route) {
  return req.method == route.method && req.path == route.path;
}

// Announces the whole body but sends only its first half, then closes the
// connection: an answer that breaks off.
void cut_body_off(Response& res) {
  // The content provider runs after this function has returned, so it shares ownership of the
  // text. The type is saved before its header is erased because set_content_provider adds that
  // header again.
  auto body = std::make_shared<std::string>(std::move(res.body));
  std::string type = res.get_header_value("Content-Type");
  res.body.clear();
  res.headers.erase("Content-Type");
  res.set_content_provider(body->size(), type,
                           [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             // For a body of 10 bytes, 10 are announced and half is 5: the call at
                             // offset 0 sends 5 bytes, and the call at offset 5 returns false,
                             // which ends the connection.
                             const std::size_t half = body->size() / 2;
                             if (offset >= half) return false;
                             sink.write(body->data() + offset, std::min(length, half - offset));
                             return true;
                           });
}

// Route handlers are wrapped in this, so that any of their answers can be cut off.
using Wrap = std::function<Server::Handler(Server::Handler)>;

// The handler runs to its end first, so a deploy or an env change takes effect even though the
// client gets a broken answer. Returning at the first match matters when a route is listed twice,
// since a second cut would find the body already moved away. The list is copied into each handler,
// which lives longer than the caller's options.
Wrap cut_off_wrapper(const std::vector<RouteKey>& cut_off) {
  return [cut_off](Server::Handler handler) -> Server::Handler {
    return [cut_off, handler = std::move(handler)](const Request& req, Response& res) {
      handler(req, res);
      for (const RouteKey& route : cut_off) {
        if (is_route(req, route)) return cut_body_off(res);
      }
    };
  };
}

void install_account_routes(Server& server, const Accounts& accounts, const Wrap& wrap) {
  server.Get("/cli/whoami", wrap([&accounts](const Request& req, Response& res) {
    // The pre-routing check has already accepted this header.
    const auto account = account_for_header(accounts, req.get_header_value("Authorization"));
    if (!account) return send_error(res, 401, "invalid token");
    send_json(res, 200, {{"id", account->id}, {"name", account->name}, {"email", account->email}});
  }));
}

// The projects of the account whose token the request carries; the
// pre-routing check has accepted the token.
SimState& state_for(const Request& req, const Accounts& accounts, ProjectSets& states) {
  auto account = account_for_header(accounts, req.get_header_value("Authorization"));
  // The account's projects value picks its set in `states`; set 0 is used if no account is found.
  return states.at(account ? account->projects : 0);
}

// The handlers run long after this function has returned. Capturing by reference works because
// `states` and `accounts` refer to objects that outlive the server; a local variable captured the
// same way would dangle. `wrap` is only called during registration.
void install_project_routes(Server& server, ProjectSets& states, const Accounts& accounts, const Wrap& wrap) {
  server.Get("/projects", wrap([&](const Request& req, Response& res) {
    SimState& state = state_for(req, accounts, states);
    res.status = 200;
    res.set_content(projects_text(state), "application/json");
  }));

  server.Get(R"(/projects/([^/]+)/deployment)", wrap([&](const Request& req, Response& res) {
    SimState& state = state_for(req, accounts, states);
    send_project_document(res, deployment_json(state, req.matches[1].str()));
  }));

  server.Post(R"(/projects/([^/]+)/deploy)", wrap([&](const Request& req, Response& res) {
    SimState& state = state_for(req, accounts, states);
    // The body is parsed before the project is looked up, so a bad body for an unknown project
    // gives 400, not 404.
    std::optional<std::string> trigger = accepted(res, parse_deploy_body(req.body));
    if (!trigger) return;
    auto outcome = deploy(state, req.matches[1].str(), *trigger);
    if (!outcome) return send_project_not_found(res);
    send_json(res, outcome->deduped == Deduped::yes ? 200 : 202, outcome->body);
  }));

  server.Get(R"(/projects/([^/]+)/logs)", wrap([&](const Request& req, Response& res) {
    SimState& state = state_for(req, accounts, states);
    std::string lines_text;
    // An absent parameter must be told apart from an empty one: without "lines" the default
    // applies, while "?lines=" is refused with 400.
    const bool has_lines = req.has_param("lines");
    if (has_lines) lines_text = req.get_param_value("lines");
    std::optional<std::size_t> lines = accepted(res, parse_lines_param(has_lines ? &lines_text : nullptr));
    if (!lines) return;
    send_project_document(res, logs_json(state, req.matches[1].str(), *lines));
  }));

  server.Get(R"(/projects/([^/]+)/env)", wrap([&](const Request& req, Response& res) {
    SimState& state = state_for(req, accounts, states);
    send_project_document(res, env_json(state, req.matches[1].str()));
  }));

  server.Put(R"(/projects/([^/]+)/env)", wrap([&](const Request& req, Response& res) {
    SimState& state = state_for(req, accounts, states);
    std::optional<std::vector<EnvVar>> vars = accepted(res, parse_env_body(req.body));
    if (!vars) return;
    // The whole list has been checked by now, so a refused body leaves the variables unchanged.
    if (replace_env(state, req.matches[1].str(), std::move(*vars)) == Found::no) {
      return send_project_not_found(res);
    }
    send_json(res, 200, {{"ok", true}});
  }));
}

}  // namespace

void install_routes(Server& server, ProjectSets& states, const Accounts& accounts,
                    RouteOptions options) {
  server.set_payload_max_length(max_body_bytes);

  const Wrap wrap = cut_off_wrapper(options.cut_off);
  // `options` is a parameter of this function and has to be copied into the handler; `accounts`
  // outlives the server and is held by reference.
  server.set_pre_routing_handler([&accounts, options, wrap](const Request& req, Response& res) {
    // The wait comes before the token check, so refusals and canned answers are delayed too.
    if (options.latency.count() > 0) std::this_thread::sleep_for(options.latency);
    if (!account_for_header(accounts, req.get_header_value("Authorization"))) {
      send_error(res, 401, "invalid token");
      return Server::HandlerResponse::Handled;
    }
    // The first matching answer wins. The route's own handler doesn't run, so a canned answer to a
    // deploy starts nothing.
    for (const CannedAnswer& answer : options.answers) {
      if (!is_route(req, answer.route)) continue;
      // Going through wrap lets a route be both canned and cut off. The reference to `answer` is
      // good because the wrapped handler is called at once.
      wrap([&answer](const Request&, Response& canned) {
        canned.status = answer.status;
        canned.set_content(answer.body, "application/json");
      })(req, res);
      return Server::HandlerResponse::Handled;
    }
    return Server::HandlerResponse::Unhandled;
  });

  // Every error answer is JSON, also those the HTTP layer produces itself.
  server.set_error_handler(
      Server::HandlerWithResponse([](const Request&, Response& res) {
        // Answers that already have a body keep it. A cut-off answer has an empty body but a
        // content length, so without the second test its provider would be replaced by the default
        // text.
        if (!res.body.empty() || res.content_length_ > 0) return Server::HandlerResponse::Unhandled;
        send_error(res, res.status, default_error_text(res.status));
        return Server::HandlerResponse::Handled;
      }));

  // The client gets a fixed text, without the exception's own message.
  server.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
    send_error(res, 500, "internal error");
  });

  if (options.request_log == RequestLog::on) {
    // Logging goes to standard error, which leaves standard output to the base URL.
    server.set_logger([](const Request& req, const Response& res) {
      std::fprintf(stderr, "velto-sim: %s %s -> %d\n", req.method.c_str(), req.target.c_str(),
                   res.status);
    });
  }

  install_account_routes(server, accounts, wrap);
  install_project_routes(server, states, accounts, wrap);
}

}  // namespace velto::sim
