/*
 * Sends fixed raw bytes to clients over loopback TCP, and reserves a port that refuses them. One
 * background thread accepts connections and deals with each before taking the next, so a slow
 * client holds up those behind it. Its waits for connections and for request bytes also poll the
 * wake_ pipe, through which the destructor ends the thread.
 */
#include "support/raw_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace velto::test {

namespace {

// Port 0 lets the kernel pick a free port, which getsockname reads back. The socket is returned
// bound but not listening, and the caller must close it.
int bound_listener(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// MSG_NOSIGNAL turns a write to a client that has gone into an error instead of a SIGPIPE; the
// rest of the text is then dropped.
void write_all(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::send(fd, text.data() + written, text.size() - written, MSG_NOSIGNAL);
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

}  // namespace

RawServer::RawServer(Behaviour behaviour, std::string answer)
    : behaviour_(behaviour), answer_(std::move(answer)) {
  listener_ = bound_listener(port_);
  if (::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
    ::close(listener_);
    throw std::runtime_error("listen failed");
  }
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  char stop = 'x';
  (void)!::write(wake_[1], &stop, 1);
  // Joined before the closes, because the thread polls these descriptors and appends to held_
  // without a lock.
  thread_.join();
  for (int fd : held_) ::close(fd);
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string RawServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void RawServer::serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    ++connections_;
    handle(connection);
  }
}

void RawServer::handle(int connection) {
  if (behaviour_ == Behaviour::close_at_once) {
    ::close(connection);
    return;
  }
  // Read the request head (bounded in size), however long the client takes
  // to send it; the body, if any, is of no interest here.
  std::string head;
  // The size is checked before each read, so a head of 65535 bytes can still grow by 4096 to
  // 69631.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) <= 0) continue;
    // The wake byte is left unread, so the poll in serve() sees it too and returns.
    if (fds[1].revents != 0) break;
    char buffer[4096];
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  // A head cut short by the client, the size limit or the destructor is still treated like a whole
  // one.
  switch (behaviour_) {
    case Behaviour::never_answer:
      held_.push_back(connection);
      return;
    case Behaviour::answer_and_close:
      write_all(connection, answer_);
      ::shutdown(connection, SHUT_WR);
      ::close(connection);
      return;
    case Behaviour::answer_and_hold:
      write_all(connection, answer_);
      held_.push_back(connection);
      return;
    case Behaviour::close_at_once:
      return;
  }
}

ClosedPort::ClosedPort() { fd_ = bound_listener(port_); }

ClosedPort::~ClosedPort() { ::close(fd_); }

std::string ClosedPort::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace velto::test
