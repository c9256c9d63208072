#include "support/script_server.h"

#include <httplib.h>

#include <strings.h>

#include <chrono>
#include <iterator>
#include <stdexcept>

namespace velto::test {

Reply reply(int status, std::string body, std::string content_type) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  return r;
}

bool Received::has_header(const std::string& name) const {
  for (auto& [k, v] : headers) {
    if (::strcasecmp(k.c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

std::string Received::header(const std::string& name) const {
  for (auto& [k, v] : headers) {
    if (::strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  }
  return "";
}

ScriptServer::ScriptServer() : ScriptServer(std::make_unique<httplib::Server>(), "http") {}

ScriptServer::ScriptServer(const std::filesystem::path& certificate, const std::filesystem::path& private_key)
    : ScriptServer(std::make_unique<httplib::SSLServer>(certificate.c_str(), private_key.c_str()), "https") {}

ScriptServer::ScriptServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
  if (!server_->is_valid()) throw std::runtime_error("the script server could not be set up");
  // Routes, not a pre-routing handler: only a route sees the request body.
  auto answer = [this](const httplib::Request& request, httplib::Response& response) {
    std::string target = request.target.empty() ? request.path : request.target;
    Reply reply;
    bool found = false;
    Received r{request.method, target, request.body, {}, request.remote_port, std::chrono::steady_clock::now()};
    for (auto& [k, v] : request.headers) r.headers.emplace(k, v);
    std::function<void(const Received&)> hook;
    {
      std::lock_guard lock(mutex_);
      hook = hook_;
      received_.push_back(r);
      auto it = replies_.find(request.method + " " + target);
      if (it != replies_.end() && !it->second.empty()) {
        reply = it->second.front();
        if (it->second.size() > 1) it->second.pop_front();
        found = true;
      }
    }
    if (!found) {
      reply.status = 404;
      reply.body = R"({"error":"no script for this request"})";
    }
    // Its answer already chosen: a request held here keeps its place in the
    // script, whatever comes while it waits.
    if (hook) hook(r);
    response.status = reply.status;
    for (auto& [k, v] : reply.headers) response.set_header(k, v);
    if (!reply.body.empty()) response.set_content(reply.body, reply.content_type);
  };
  // The wait for a request on an open connection, the first one included,
  // is as long as velto's own time limit: a busy machine may take long to
  // send it. The answer closes the connection, so a stopping server never
  // waits on a client that keeps it open.
  server_->set_keep_alive_timeout(60);
  server_->set_keep_alive_max_count(1);
  server_->set_read_timeout(60, 0);
  server_->set_write_timeout(60, 0);
  const std::string any = ".*";
  server_->Get(any, answer);
  server_->Post(any, answer);
  server_->Put(any, answer);
  server_->Patch(any, answer);
  server_->Delete(any, answer);
  server_->Options(any, answer);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("could not bind the script server");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptServer::~ScriptServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void ScriptServer::keep_connections_open() { server_->set_keep_alive_max_count(1000); }

std::string ScriptServer::base_url() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

void ScriptServer::script(const std::string& method, const std::string& target, Reply reply) {
  // Moved all the way: an answer may be tens of megabytes.
  std::vector<Reply> replies;
  replies.push_back(std::move(reply));
  script(method, target, std::move(replies));
}

void ScriptServer::script(const std::string& method, const std::string& target, std::vector<Reply> replies) {
  std::lock_guard lock(mutex_);
  auto& queue = replies_[method + " " + target];
  queue.clear();
  queue.insert(queue.end(), std::make_move_iterator(replies.begin()), std::make_move_iterator(replies.end()));
}

void ScriptServer::on_request(std::function<void(const Received&)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

std::vector<Received> ScriptServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> ScriptServer::received_targets() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> targets;
  for (auto& r : received_) targets.push_back(r.method + " " + r.target);
  return targets;
}

}  // namespace velto::test
