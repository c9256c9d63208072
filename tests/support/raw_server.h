#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace velto::test {

// A TCP server on 127.0.0.1 that treats every connection the same fixed way,
// for the answers no real HTTP server gives: none, half of one, or garbage.
class RawServer {
 public:
  enum class Behaviour {
    close_at_once,     // accept, then close without reading or writing
    never_answer,      // accept and read, but never write; held until destruction
    answer_and_close,  // read the request head, write `answer`, close
    answer_and_hold,   // read the request head, write `answer`, keep the connection open
  };

  explicit RawServer(Behaviour behaviour, std::string answer = {});
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string base_url() const;  // "http://127.0.0.1:{port}"
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  void serve();
  void handle(int connection);

  Behaviour behaviour_;
  std::string answer_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // written to on destruction to stop the thread
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::vector<int> held_;
  std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound but not listening,
// and held so that no other test can take it meanwhile.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int port() const { return port_; }
  std::string base_url() const;  // "http://127.0.0.1:{port}"

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace velto::test
