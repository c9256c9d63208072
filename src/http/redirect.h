#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "http/http_request.h"
#include "http/url.h"

namespace velto::http {

// The URL a "Location" value leads to from `base`: absolute, or relative to
// the scheme, the host or the folder of `base`. The fragment is dropped.
std::string resolve_location(std::string_view base, std::string_view location);

// What a redirect with `status` makes of the next request's method; the
// body goes with it only when the method stays. A POST answered with 301,
// 302 or 303, and anything but a GET answered with 303, becomes a GET.
std::string redirected_method(long status, const std::string& method);

// Whether the first request's `header` goes with a later request of the
// chain: the token only to the first origin, the body's type only with it.
bool header_goes_along(const HttpHeader& header, bool to_first_origin, bool with_body);

enum class Carrying { no_body, body };

struct RedirectRefusal {
  HttpFailureKind kind = HttpFailureKind::no_response;
  std::string why;
  std::string address;  // plain_http_redirect: the refused URL's scheme, host and port
};

// Where a redirect from `from` to `next` (absolute, as resolve_location
// gives it) leads in a chain that began at `first`, or why it is not
// followed. Only a URL that read_url takes is followed (so none with user
// information), never from https down to http, plain http only to this
// machine, and a request with a body stays with its first origin: the body
// may hold secrets that were meant for that origin alone.
std::variant<Url, RedirectRefusal> redirect_target(const Url& first, const Url& from, Carrying carrying,
                                                   std::string_view next);

}  // namespace velto::http
