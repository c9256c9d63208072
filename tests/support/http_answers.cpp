/*
 * Builds the redirects and raw responses that test servers give, and puts a server's port into
 * address templates.
 */
#include "support/http_answers.h"

#include <utility>

#include "support/replaced.h"

namespace velto::test {

Reply redirect_to(int status, const std::string& location) {
  Reply moved = reply(status, "");
  moved.headers.emplace("Location", location);
  return moved;
}

std::string script_redirects(ScriptServer& server, int hops, int status, const std::string& end) {
  auto hop = [](int i) { return "/hop" + std::to_string(i); };
  // With two hops, /hop0 leads to /hop1 and /hop1 to `end`.
  for (int i = 0; i < hops; ++i) server.script("GET", hop(i), redirect_to(status, i + 1 == hops ? end : hop(i + 1)));
  return hops == 0 ? end : hop(0);
}

std::string ok_answer(std::size_t length, const std::string& body) {
  // The announced length is independent of the body's size, so a test can pass 10 with "abc" to
  // imitate an answer cut short.
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" + body;
}

std::string ok_answer_of_size(std::size_t size) { return ok_answer(size, std::string(size, ' ')); }

std::string with_port(std::string text, int port) { return replaced(std::move(text), "{port}", std::to_string(port)); }

}  // namespace velto::test
