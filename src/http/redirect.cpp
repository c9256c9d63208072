#include "http/redirect.h"

#include "http/http_checks.h"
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
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

}  // namespace

std::optional<Origin> origin_of(std::string_view url) {
  Origin origin;
  if (is_https(url)) {
    origin = {"https", {}, 443};
  } else if (starts_with_ignoring_case(url, "http://")) {
    origin = {"http", {}, 80};
  } else {
    return std::nullopt;
  }
  std::size_t start = origin.scheme.size() + 3;
  std::string_view authority = url.substr(start, authority_end(url, start) - start);
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::size_t colon = authority.rfind(':');
  std::size_t bracket = authority.rfind(']');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    std::string_view digits = authority.substr(colon + 1);
    if (!digits.empty()) {
      unsigned port = 0;
      for (char c : digits) {
        if (c < '0' || c > '9' || port > 65535) return std::nullopt;
        port = port * 10 + static_cast<unsigned>(c - '0');
      }
      if (port == 0 || port > 65535) return std::nullopt;
      origin.port = port;
    }
  }
  if (host.empty()) return std::nullopt;
  origin.host.reserve(host.size());
  for (char c : host) origin.host += text::ascii_lower(c);
  return origin;
}

std::string resolve_location(std::string_view base, std::string_view location) {
  location = location.substr(0, location.find('#'));
  if (has_scheme(location)) return std::string(location);
  std::size_t scheme_end = base.find("://");
  if (scheme_end == std::string_view::npos) return std::string(location);
  if (location.starts_with("//")) return std::string(base.substr(0, scheme_end + 1)).append(location);
  std::size_t path_start = authority_end(base, scheme_end + 3);
  std::string_view root = base.substr(0, path_start);
  if (location.starts_with("/")) return std::string(root).append(location);
  std::string_view path = base.substr(path_start);
  path = path.substr(0, path.find_first_of("?#"));
  if (location.empty()) return std::string(root).append(path).append(base.substr(path_start + path.size()));
  if (location.starts_with("?")) return std::string(root).append(path).append(location);
  std::size_t slash = path.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? "/" : path.substr(0, slash + 1);
  return std::string(root).append(folder).append(location);
}

std::string redirected_method(long status, const std::string& method) {
  if (status == 303 && method != "GET") return "GET";
  if ((status == 301 || status == 302) && method == "POST") return "GET";
  return method;
}

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool header_goes_along(const platform::HttpHeader& header, bool to_first_origin, bool with_body) {
  auto is = [&header](std::string_view name) {
    return header.name.size() == name.size() && starts_with_ignoring_case(header.name, name);
  };
  if (!to_first_origin && is("authorization")) return false;
  return with_body || !is("content-type");
}

std::optional<std::string> redirect_refusal(const platform::HttpRequest& request, std::string_view next) {
  std::optional<Origin> first = origin_of(request.url);
  std::optional<Origin> origin = origin_of(next);
  if (!first || !origin || !is_absolute_http_url(next)) return "a redirect to a refused scheme";
  if (first->scheme == "https" && origin->scheme != "https") return "a redirect from https to http";
  if (request.body && *origin != *first) return "a redirect of a request with a body to another origin";
  return std::nullopt;
}

}  // namespace velto::http
