// The Linux servers that the Windows build's HTTP tests talk to under wine.
// Prints one "name url" line per server (and "ca_file path" for the test
// root), then "ready" once every server listens; runs until it is killed.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/test_pki.h"

namespace {

using velto::test::CertificateFiles;

// The request as the server saw it: method, target, the headers sorted by
// name, a blank line and the body.
void echo(const httplib::Request& request, httplib::Response& response) {
  std::string text = request.method + " " + request.target + "\n";
  for (const auto& [name, value] : request.headers) {
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    text += name + ": " + value + "\n";
  }
  text += "\n" + request.body;
  response.set_content(text, "text/plain");
}

void add_routes(httplib::Server& server) {
  for (const char* pattern : {"/echo", "/echo/.*"}) {
    server.Get(pattern, echo);
    server.Post(pattern, echo);
    server.Put(pattern, echo);
  }
  // /hops/N: N redirects in a row, then an answer.
  server.Get(R"(/hops/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    int left = std::stoi(request.matches[1]);
    if (left == 0) return response.set_content("arrived", "text/plain");
    response.status = 302;
    response.set_header("Location", "/hops/" + std::to_string(left - 1));
  });
  // /to?url=U&code=C: a redirect to U with status C (302 when not given).
  auto to = [](const httplib::Request& request, httplib::Response& response) {
    response.status = request.has_param("code") ? std::stoi(request.get_param_value("code")) : 302;
    response.set_header("Location", request.get_param_value("url"));
  };
  server.Get("/to", to);
  server.Post("/to", to);
  server.Put("/to", to);
  server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    response.status = std::stoi(request.matches[1]);
    response.set_content("failed", "text/plain");
  });
  // Accepts the request and never answers it.
  server.Get("/silent", [](const httplib::Request&, httplib::Response&) {
    std::this_thread::sleep_for(std::chrono::minutes(5));
  });
  // Answers at once, then sends the body a byte at a time, slowly.
  server.Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 600 && sink.is_writable(); ++i) {
        if (!sink.write("x", 1)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      sink.done();
      return true;
    });
  });
}

struct Peer {
  std::string name;
  std::string url_host;
  std::unique_ptr<httplib::Server> server;
  int port = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: windows_test_peer FOLDER\n");
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  velto::test::TestPki pki = velto::test::make_test_pki(folder);

  auto tls = [](const CertificateFiles& files) {
    return std::make_unique<httplib::SSLServer>(files.certificate.c_str(), files.private_key.c_str());
  };
  std::vector<Peer> peers;
  peers.push_back({"plain", "127.0.0.1", std::make_unique<httplib::Server>()});
  peers.push_back({"other_plain", "127.0.0.1", std::make_unique<httplib::Server>()});
  // Wine checks a certificate's DNS names only, never an address.
  peers.push_back({"tls", "localhost", tls(pki.local_server)});
  peers.push_back({"other_tls", "localhost", tls(pki.local_server)});
  peers.push_back({"wrong_name", "localhost", tls(pki.other_name)});
  peers.push_back({"self_signed", "localhost", tls(pki.self_signed)});

  std::vector<std::thread> threads;
  for (Peer& peer : peers) {
    add_routes(*peer.server);
    peer.port = peer.server->bind_to_any_port("127.0.0.1");
    if (peer.port <= 0) {
      std::fprintf(stderr, "windows_test_peer: %s could not listen\n", peer.name.c_str());
      return 1;
    }
    threads.emplace_back([&peer] { peer.server->listen_after_bind(); });
  }
  for (Peer& peer : peers) {
    while (!peer.server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string scheme = peer.name == "plain" || peer.name == "other_plain" ? "http" : "https";
    std::printf("%s %s://%s:%d\n", peer.name.c_str(), scheme.c_str(), peer.url_host.c_str(), peer.port);
  }
  std::printf("ca_file %s\n", std::filesystem::absolute(pki.authority_certificate).c_str());
  std::printf("ready\n");
  std::fflush(stdout);
  for (std::thread& thread : threads) thread.join();
}
