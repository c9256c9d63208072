#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::platform {

// One request, sent once: where to, what it carries and what came back.
// Which requests a redirect leads to, and what goes along, is decided above
// (http/http_request.h); a backend never follows a redirect itself.

// The most of a body that is held whole: a larger one is not read to its end.
inline constexpr std::size_t max_held_body_bytes = std::size_t{64} << 20;

// How long a body handed to HttpHopRequest::body_sink may be.
enum class BodyLimit {
  none,      // any length: its reader keeps little of it
  max_held,  // no longer than max_held_body_bytes: its reader keeps about all of it
};

struct HttpHeader {
  std::string name;
  std::string value;
};

// U+0000 to U+001F and U+007F. In a header one would end the line early or
// add a header of its own; only a tab may stand in a header's value.
inline bool is_control_byte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// An answer with one of these statuses and a "Location" leads on: its own
// body is not read.
inline bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where the request goes, already read and judged: a backend connects to
// this host and port and asks for this target, and reads no URL of its own.
struct HttpAddress {
  bool secure = false;  // https
  std::string host;     // a name, a dotted IPv4 address or a bracketed IPv6 one
  unsigned port = 0;
  std::string target;   // path and query, from "/"
};

struct HttpHopRequest {
  std::string method;  // GET, POST, PUT
  HttpAddress address;
  std::vector<HttpHeader> headers;  // sent as they are
  const std::string* body = nullptr;
  std::chrono::milliseconds time_limit{0};  // for the whole exchange
  long connect_timeout_seconds = 30;
  // PEM roots to trust instead of the built-in public ones (tests only).
  std::optional<std::string> trusted_roots_pem;
  // When set, the body of a successful answer (status below 400) goes here
  // piece by piece as it arrives, and HttpHopAnswer::body stays empty.
  std::function<void(std::string_view piece)> body_sink;
  BodyLimit body_limit = BodyLimit::none;
  // Likewise for an error answer's body (status 400 and up), which is
  // limited as a held one is; without it, the body is collected whole.
  std::function<void(std::string_view piece)> error_body_sink;
};

// A status line with complete headers came back.
struct HttpHopAnswer {
  long status = 0;
  std::string location;  // a redirect's non-empty "Location", whose body was not read
  std::string body;
  bool body_complete = true;    // false when the body was cut off
  bool body_too_large = false;  // the body would not fit max_held_body_bytes
  std::string cut_off_cause;    // body_complete false: why, in the library's words
};

enum class HttpHopFailureKind {
  // Nothing with a status line and complete headers came back: no
  // connection, a failed TLS handshake, an answer that is not HTTP, the time
  // limit.
  no_answer,
  // The HTTP library is missing or unusable: a fault of the installation.
  library_unavailable,
};

struct HttpHopFailure {
  HttpHopFailureKind kind = HttpHopFailureKind::no_answer;
  std::string library;  // library_unavailable: the library's file name
  // Why, in the HTTP library's own words where it has them
  // ("Could not resolve host: …").
  std::string detail;
  // The issuer of the server's certificate when none of the trusted roots
  // vouches for it, as the TLS library writes names; empty when not known.
  std::string unknown_issuer;
};

using HttpHopOutcome = std::variant<HttpHopAnswer, HttpHopFailure>;

// Sends one request on a client set up afresh for it; only an open
// connection to the same server may outlive the call, for the run's next
// request (no cookie or cache is kept). No proxy is used, no redirect is
// followed, and https peers are checked against the built-in roots (or the
// test's).
HttpHopOutcome send_http_hop(const HttpHopRequest& request);

}  // namespace velto::platform
