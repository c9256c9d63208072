#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/http.h"

namespace velto::http {

// The parts of an absolute http(s) URL that decide where a request goes.
struct Origin {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // lower case
  unsigned port = 0;   // the scheme's default when none is given
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> origin_of(std::string_view url);

// The URL a "Location" value leads to from `base`: absolute, or relative to
// the scheme, the host or the folder of `base`. The fragment is dropped.
std::string resolve_location(std::string_view base, std::string_view location);

// What a redirect with `status` makes of the next request's method; the
// body goes with it only when the method stays. A POST answered with 301,
// 302 or 303, and anything but a GET answered with 303, becomes a GET.
std::string redirected_method(long status, const std::string& method);

// The statuses that redirect when they carry a "Location".
bool is_redirect(long status);

// Whether the first request's `header` goes with a later request of the
// chain: the token only to the first origin, the body's type only with it.
bool header_goes_along(const platform::HttpHeader& header, bool to_first_origin, bool with_body);

// Why the chain that `request` began does not follow a redirect to `next`
// (absolute, as resolve_location gives it), or nullopt when it does. Only
// http(s) is followed, never from https down to http, and a request with a
// body stays with its first origin: the body may hold secrets that were
// meant for that origin alone.
std::optional<std::string> redirect_refusal(const platform::HttpRequest& request, std::string_view next);

}  // namespace velto::http
