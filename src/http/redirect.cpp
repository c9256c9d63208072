/*
 * Works out where an HTTP redirect leads and what of the request may follow it. A Location value
 * is first made absolute against the URL it came from; redirect_target then reads that text with
 * read_url and tests it against both the hop it leaves and the chain's first URL. The method and
 * header rules keep no state, so the caller has to say whether the origin is still the first one
 * and whether a body is sent.
 */
#include "http/redirect.h"

#include "text/lower_case.h"

namespace velto::http {

namespace {

// Where the authority ends (at the path, query or fragment), after "://".
std::size_t authority_end(std::string_view url, std::size_t start) {
  std::size_t end = url.find_first_of("/?#", start);
  return end == std::string_view::npos ? url.size() : end;
}

bool has_scheme(std::string_view location) {
  std::size_t colon = location.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = location[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // A "/" or "?" before the colon fails here, so "/a:b" counts as relative while "mailto:x" has
    // a scheme.
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

}  // namespace

std::string resolve_location(std::string_view base, std::string_view location) {
  location = location.substr(0, location.find('#'));
  if (has_scheme(location)) return std::string(location);
  std::size_t scheme_end = base.find("://");
  if (scheme_end == std::string_view::npos) return std::string(location);
  // Keeps the base's colon: "https:" plus "//b.example/x".
  if (location.starts_with("//")) return std::string(base.substr(0, scheme_end + 1)).append(location);
  std::size_t path_start = authority_end(base, scheme_end + 3);
  std::string_view root = base.substr(0, path_start);
  if (location.starts_with("/")) return std::string(root).append(location);
  std::string_view path = base.substr(path_start);
  path = path.substr(0, path.find_first_of("?#"));
  // Also reached for a lone "#part", which was emptied above: the base's own path and query are
  // used again.
  if (location.empty()) return std::string(root).append(path).append(base.substr(path_start + path.size()));
  if (location.starts_with("?")) return std::string(root).append(path).append(location);
  std::size_t slash = path.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? "/" : path.substr(0, slash + 1);
  return std::string(root).append(folder).append(location);
}

std::string redirected_method(long status, const std::string& method) {
  if (status == 303 && method != "GET") return "GET";
  // PUT answered with 301 stays PUT, and 307 or 308 change no method.
  if ((status == 301 || status == 302) && method == "POST") return "GET";
  return method;
}

bool header_goes_along(const HttpHeader& header, bool to_first_origin, bool with_body) {
  auto is = [&header](std::string_view name) {
    // Equal sizes turn the prefix test into a comparison of the whole name.
    return header.name.size() == name.size() && text::starts_with_ignoring_case(header.name, name);
  };
  if (!to_first_origin && is("authorization")) return false;
  return with_body || !is("content-type");
}

std::variant<Url, RedirectRefusal> redirect_target(const Url& first, const Url& from, Carrying carrying,
                                                   std::string_view next) {
  std::variant<Url, UrlRefusal> read = read_url(next);
  if (const auto* refusal = std::get_if<UrlRefusal>(&read)) {
    if (!has_scheme(next) || text::starts_with_ignoring_case(next, "http://") ||
        text::starts_with_ignoring_case(next, "https://")) {
      return RedirectRefusal{HttpFailureKind::no_response, "a redirect to an address that is refused: " + *refusal, {}};
    }
    return RedirectRefusal{HttpFailureKind::no_response, "a redirect to a refused scheme", {}};
  }
  const Url& url = std::get<Url>(read);
  // Judged by the hop it leaves: a chain that went over to https never
  // comes back down, whatever its first request was.
  if (from.scheme == "https" && url.scheme != "https") {
    return RedirectRefusal{HttpFailureKind::no_response, "a redirect from https to http", {}};
  }
  if (carrying == Carrying::body && !same_origin(url, first)) {
    return RedirectRefusal{HttpFailureKind::no_response, "a redirect of a request with a body to another origin", {}};
  }
  // An http URL gets this far only from an http hop, since leaving https was answered above.
  if (!may_carry_token(url)) {
    return RedirectRefusal{HttpFailureKind::plain_http_redirect,
                           "a redirect to plain http outside this machine, which would go unencrypted",
                           origin_text(url)};
  }
  return url;
}

}  // namespace velto::http
