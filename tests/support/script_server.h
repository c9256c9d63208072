#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace velto::test {

// One scripted answer.
struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::multimap<std::string, std::string> headers;  // e.g. {"Location", url}
};

// A reply with the given status and body, the rest left at its defaults.
Reply reply(int status, std::string body, std::string content_type = "application/json");

// What the server received.
struct Received {
  std::string method;
  std::string target;  // path and query, as sent
  std::string body;
  std::multimap<std::string, std::string> headers;  // names as sent
  int client_port = 0;  // tells the connections apart
  std::chrono::steady_clock::time_point arrived;  // before it was answered
  bool has_header(const std::string& name) const;
  std::string header(const std::string& name) const;  // "" when absent
};

// A local HTTP server on 127.0.0.1 that answers each "METHOD target" from a
// script: replies queued for a route are given in order, and the last one is
// repeated once the queue is down to it. Unscripted routes get 404.
class ScriptServer {
 public:
  ScriptServer();
  // The same over TLS with this certificate and key (PEM files).
  ScriptServer(const std::filesystem::path& certificate, const std::filesystem::path& private_key);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  std::string base_url() const;  // "http://127.0.0.1:{port}" ("https://" over TLS)
  int port() const { return port_; }

  // Each connection carries one request and its answer says so ("Connection:
  // close"), unless this is called before the first request: then a client
  // may send its next request over the same connection, and the server's
  // end waits until the client closes it (velto does when its run ends).
  void keep_connections_open();

  // `target` is the path with its query, e.g. "/projects/p1/logs?lines=100".
  void script(const std::string& method, const std::string& target, Reply reply);
  void script(const std::string& method, const std::string& target, std::vector<Reply> replies);

  // `hook` sees each request as it arrives, on the server's thread, once
  // its answer is chosen and before it goes: the client waits for it, so a
  // test can hold an answer there until a condition of its own.
  void on_request(std::function<void(const Received&)> hook);

  std::vector<Received> received() const;
  std::vector<std::string> received_targets() const;  // "GET /projects", ...

 private:
  explicit ScriptServer(std::unique_ptr<httplib::Server> server, std::string scheme);

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<Reply>> replies_;
  std::vector<Received> received_;
  std::function<void(const Received&)> hook_;
};

}  // namespace velto::test
