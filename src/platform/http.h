#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::platform {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  std::string method;  // GET, POST, PUT
  std::string url;     // absolute http or https URL
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;
  long timeout_seconds = 60;
  long connect_timeout_seconds = 30;
  long max_redirects = 4;
  // PEM roots to trust instead of the built-in public ones (tests only).
  std::optional<std::string> trusted_roots_pem;
};

struct HttpResponse {
  long status = 0;
  std::string body;
  bool body_complete = true;  // false when the body was cut off
};

// Sends one request on a client of its own. nullopt when no HTTP response
// arrived (any transport failure, a bad URL, a time-out, too many redirects).
// The HTTP library is loaded on first use.
std::optional<HttpResponse> send_http_request(const HttpRequest& request);

}  // namespace velto::platform
