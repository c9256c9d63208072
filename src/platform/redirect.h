#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velto::platform {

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

}  // namespace velto::platform
