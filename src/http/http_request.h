#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/http.h"

namespace velto::http {

using platform::HttpHeader;
using platform::max_held_body_bytes;
using platform::BodyLimit;

struct HttpRequest {
  std::string method;  // GET, POST, PUT
  std::string url;     // absolute http or https URL, read by read_url
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;
  long timeout_seconds = 60;  // for the whole exchange, redirects included
  long connect_timeout_seconds = 30;
  long max_redirects = 4;
  // PEM roots to trust instead of the built-in public ones (tests only).
  std::optional<std::string> trusted_roots_pem;
  // When set, the body of a successful response (status below 400) goes
  // here piece by piece as it arrives, and HttpResponse::body stays empty.
  std::function<void(std::string_view piece)> body_sink;
  BodyLimit body_limit = BodyLimit::none;
  // Likewise for an error response's body, limited as a held one is;
  // without it, the body is collected whole.
  std::function<void(std::string_view piece)> error_body_sink;
};

// One request of a redirect chain, as it went out.
struct HttpHop {
  std::string method;
  std::string url;
  long status = 0;    // of its answer; 0 when none came
  bool sent = true;   // false: a redirect to it was refused
  // The request's "Authorization" was left out: this is another origin.
  bool authorization_withheld = false;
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
  // that read_url refuses, a header holding a control character (so nothing
  // was sent), no connection, a failed TLS handshake, an answer that is not
  // HTTP, the time limit, a redirect too many, to a refused URL or scheme,
  // or of a request with a body to another origin.
  no_response,
  // The HTTP library is missing or unusable: a fault of the installation.
  library_unavailable,
  // The URL asked for is plain http to a host that is not this machine:
  // nothing was sent.
  plain_http,
  // A redirect led to such a URL: it was not followed.
  plain_http_redirect,
};

struct HttpFailure {
  HttpFailureKind kind = HttpFailureKind::no_response;
  std::string library;  // library_unavailable: the library's file name
  // Why: for library_unavailable, why it could not be used; otherwise the
  // cause, in the HTTP library's own words where it has them
  // ("Could not resolve host: …").
  std::string detail;
  // The requests of the chain, the failed or refused one last; empty when
  // the first was never sent.
  std::vector<HttpHop> hops;
  // plain_http and plain_http_redirect: the refused URL's scheme, host and port.
  std::string address;
  // The issuer of a server's certificate that none of the trusted roots
  // vouches for, as the TLS library writes names; empty when not known.
  std::string unknown_issuer;
};

using HttpOutcome = std::variant<HttpResponse, HttpFailure>;

// Sends the request and follows its redirects, one request at a time, each
// judged before anything goes to where it leads: at most max_redirects in a
// row; the "Authorization" header never carried to another origin (scheme,
// host or port); a request with a body never sent to another origin at
// all; never from https down to plain http; plain http only to this
// machine; a URL that read_url refuses never reached.
HttpOutcome send_http_request(const HttpRequest& request);

}  // namespace velto::http
