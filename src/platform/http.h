#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::platform {

// The most of a body that is held whole: a larger one is not read to its end.
// A body handed to HttpRequest::body_sink has no such limit unless the
// request says that its caller holds it (StreamedBody::held).
inline constexpr std::size_t max_held_body_bytes = std::size_t{64} << 20;

enum class StreamedBody {
  unlimited,  // the caller keeps little of it, however long it is
  held,       // the caller keeps about all of it: limited like a held body
};

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  std::string method;  // GET, POST, PUT
  std::string url;     // absolute http or https URL
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;
  long timeout_seconds = 60;  // for the whole exchange, redirects included
  long connect_timeout_seconds = 30;
  long max_redirects = 4;
  // PEM roots to trust instead of the built-in public ones (tests only).
  std::optional<std::string> trusted_roots_pem;
  // When set, the body of a successful response (status below 400) goes
  // here piece by piece as it arrives, and HttpResponse::body stays empty;
  // an error response's body is still collected for its message.
  std::function<void(std::string_view piece)> body_sink;
  StreamedBody streamed_body = StreamedBody::unlimited;
};

// One request of a redirect chain, as it went out.
struct HttpHop {
  std::string method;
  std::string url;
  long status = 0;    // of its answer; 0 when none came
  bool sent = true;   // false: a redirect to it was refused
};

struct HttpResponse {
  long status = 0;  // of the last response, after redirects
  std::string body;
  bool body_complete = true;    // false when the body was cut off
  bool body_too_large = false;  // the body would not fit max_held_body_bytes
  std::string cut_off_cause;    // body_complete false: why, in the library's words
  std::vector<HttpHop> hops;    // every request of the chain, this answer's last
};

enum class HttpFailureKind {
  // Nothing came back that has a status line and complete headers: a URL
  // that is not absolute http(s), a header holding a control character (so
  // nothing was sent), no connection, a failed TLS handshake, an answer that
  // is not HTTP, the time limit, a redirect too many, to a refused scheme,
  // or of a request with a body to another origin.
  no_response,
  // The HTTP library is missing or unusable: a fault of the installation.
  library_unavailable,
};

struct HttpFailure {
  HttpFailureKind kind = HttpFailureKind::no_response;
  std::string library;  // library_unavailable: the library's file name
  // Why: for library_unavailable, why it could not be used; for no_response,
  // the cause in the HTTP library's own words ("Could not resolve host: …").
  std::string detail;
  // The requests of the chain, the failed or refused one last; empty when
  // the first was never sent.
  std::vector<HttpHop> hops;
};

using HttpOutcome = std::variant<HttpResponse, HttpFailure>;

// U+0000 to U+001F and U+007F. In a header one would end the line early or
// add a header of its own; only a tab may stand in a header's value.
inline bool is_control_byte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// Sends one request on a client set up afresh for it; only an open
// connection to the same server may outlive the call, for the run's next
// request (no cookie or cache is kept). Redirects are followed as
// redirect.h decides: the "Authorization" header is never carried to
// another origin (scheme, host name or port), a request with a body never
// goes to another origin at all, and a redirect from https never leads to
// plain http. No proxy is used.
HttpOutcome send_http_request(const HttpRequest& request);

}  // namespace velto::platform
