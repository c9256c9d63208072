// velto-bench-server: answers requests with bodies captured beforehand,
// so that the benchmarks time the clients and not the making of the answers.
//
//   velto-bench-server [--tls CERTIFICATE KEY] ROUTES [BYTES_PER_SECOND]
//
// ROUTES holds one route a line: the request target (path and query), a
// space, and the file whose content is the answer. A target that is not
// listed gets 404. With BYTES_PER_SECOND each body is sent no faster than
// that, in pieces of 64 KiB, as over a real link rather than the loopback.
// With --tls it speaks HTTPS with the given PEM certificate and key. The base
// URL goes to standard output once the server listens; SIGTERM or SIGINT
// stops it.
#include <httplib.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "sim/stop_signals.h"

namespace {

using Bodies = std::map<std::string, std::shared_ptr<const std::string>, std::less<>>;

bool read_whole_file(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

bool load_routes(const std::string& routes_path, Bodies& bodies) {
  std::ifstream routes(routes_path);
  if (!routes) return false;
  std::string line;
  while (std::getline(routes, line)) {
    if (line.empty()) continue;
    std::size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    auto body = std::make_shared<std::string>();
    if (!read_whole_file(line.substr(space + 1), *body)) {
      std::fprintf(stderr, "velto-bench-server: cannot read %s\n", line.substr(space + 1).c_str());
      return false;
    }
    bodies[line.substr(0, space)] = std::move(body);
  }
  return true;
}

// The captured body of the request's target, at most `bytes_per_second` fast
// when that is above zero.
void answer(const Bodies& bodies, double bytes_per_second, const httplib::Request& request,
            httplib::Response& response) {
  auto found = bodies.find(request.target);
  if (found == bodies.end()) {
    response.status = 404;
    response.set_content(R"({"error":"not found"})", "application/json");
    return;
  }
  // Streamed from the shared copy: a large list is not copied per request.
  std::shared_ptr<const std::string> body = found->second;
  if (bytes_per_second <= 0) {
    response.set_content_provider(
        body->size(), "application/json",
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          return sink.write(body->data() + offset, length);
        });
    return;
  }
  auto started = std::make_shared<std::chrono::steady_clock::time_point>();
  response.set_content_provider(
      body->size(), "application/json",
      [body, started, bytes_per_second](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (offset == 0) *started = std::chrono::steady_clock::now();
        // Piece k leaves no earlier than k pieces' worth of time after the first.
        std::this_thread::sleep_until(*started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                     std::chrono::duration<double>(offset / bytes_per_second)));
        return sink.write(body->data() + offset, std::min<std::size_t>(length, 64 * 1024));
      });
}

}  // namespace

int main(int argc, char** argv) {
  const char* certificate = nullptr;
  const char* key = nullptr;
  if (argc >= 4 && std::string(argv[1]) == "--tls") {
    certificate = argv[2];
    key = argv[3];
    argv += 3;
    argc -= 3;
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: velto-bench-server [--tls CERTIFICATE KEY] ROUTES [BYTES_PER_SECOND]\n");
    return 2;
  }
  const double bytes_per_second = argc == 3 ? std::strtod(argv[2], nullptr) : 0;
  Bodies bodies;
  if (!load_routes(argv[1], bodies)) {
    std::fprintf(stderr, "velto-bench-server: cannot load the routes in %s\n", argv[1]);
    return 1;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // Blocked before any thread starts, so that only the waiter below takes them.
  const sigset_t signals = velto::sim::block_stop_signals();

  std::unique_ptr<httplib::Server> made;
  if (certificate != nullptr) {
    made = std::make_unique<httplib::SSLServer>(certificate, key);
  } else {
    made = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *made;
  if (!server.is_valid()) {
    std::fprintf(stderr, "velto-bench-server: cannot use the certificate %s and key %s\n", certificate, key);
    return 1;
  }
  // Without it a second request on a kept-alive connection waits for the
  // delayed acknowledgement, which would slow down curl's two-URL runs.
  server.set_tcp_nodelay(true);
  auto answer_request = [&bodies, bytes_per_second](const httplib::Request& request,
                                                       httplib::Response& response) {
    answer(bodies, bytes_per_second, request, response);
  };
  // A POST (deploy) gets its captured answer like a GET; its body is not read.
  server.Get(".*", answer_request);
  server.Post(".*", answer_request);

  int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fprintf(stderr, "velto-bench-server: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::thread waiter([&server, &signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    server.stop();
  });
  waiter.detach();
  std::printf("%s://127.0.0.1:%d\n", certificate != nullptr ? "https" : "http", port);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
