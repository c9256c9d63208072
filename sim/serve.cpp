#include "serve.h"

#include "routes.h"
#include "stop_signals.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>

namespace velto::sim {

namespace {

std::unique_ptr<httplib::Server> make_server(const SimOptions& options) {
  if (options.cert_file) {
    return std::make_unique<httplib::SSLServer>(options.cert_file->c_str(),
                                                options.key_file->c_str());
  }
  return std::make_unique<httplib::Server>();
}

std::string base_url(const SimOptions& options, int port) {
  const bool ipv6 = options.host.find(':') != std::string::npos;
  return std::string(options.cert_file ? "https" : "http") + "://" +
         (ipv6 ? "[" + options.host + "]" : options.host) + ":" + std::to_string(port);
}

// Serves until one of `signals` comes; false when the server stopped of
// itself first.
bool listen_until_stopped(httplib::Server& server, const sigset_t& signals) {
  std::atomic<bool> listen_done{false};
  std::atomic<bool> stop_requested{false};
  std::thread watcher([&] {
    int sig = 0;
    sigwait(&signals, &sig);
    if (listen_done) return;
    stop_requested = true;
    // stop() does nothing before the accept loop runs, so wait for it.
    while (!listen_done) {
      if (server.is_running()) {
        server.stop();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  const bool listened = server.listen_after_bind();
  listen_done = true;
  if (!stop_requested) pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  return listened || stop_requested;
}

}  // namespace

int serve(const SimOptions& options, ProjectSets& states, const Accounts& accounts) {
  // A client that hangs up mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  const sigset_t signals = block_stop_signals();

  auto server = make_server(options);
  if (!server->is_valid()) {
    std::fprintf(stderr, "velto-sim: cannot use the certificate '%s' with the key '%s'\n",
                 options.cert_file->c_str(), options.key_file->c_str());
    return 1;
  }
  // Unlike the library's default, no SO_REUSEPORT: a second simulator asked
  // for a busy port must fail instead of silently sharing it.
  server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  install_routes(*server, states, accounts,
                 {std::chrono::milliseconds(options.latency_ms), options.request_log, options.answers,
                  options.cut_off});

  int port = options.port;
  const bool bound = port == 0 ? (port = server->bind_to_any_port(options.host)) > 0
                               : server->bind_to_port(options.host, port);
  if (!bound) {
    std::fprintf(stderr, "velto-sim: cannot listen on %s port %d\n", options.host.c_str(),
                 options.port);
    return 1;
  }

  std::printf("%s\n", base_url(options, port).c_str());
  std::fflush(stdout);

  const bool stopped_as_asked = listen_until_stopped(*server, signals);
  for (SimState& state : states) save_state(state);
  if (!stopped_as_asked) {
    std::fprintf(stderr, "velto-sim: the server stopped unexpectedly\n");
    return 1;
  }
  return 0;
}

}  // namespace velto::sim
