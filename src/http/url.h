#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace velto::http {

// An absolute http(s) URL as it is read once: both HTTP sides connect to
// exactly this scheme, host and port and ask for this target, so what the
// redirect and token rules judged is what is reached.
struct Url {
  std::string scheme;  // "http" or "https"
  std::string host;    // lower case; an IPv6 literal keeps its brackets
  unsigned port = 0;   // the scheme's default when none is given
  std::string target;  // path and query, from "/"; the fragment dropped

  bool operator==(const Url&) const = default;
};

// Why a text is not read as a URL.
using UrlRefusal = std::string;

// Reads `text` strictly: only a form that every reader takes the same way
// is accepted. Refused: another scheme, user information (any "@" in the
// authority: it is never sent), a host with any character outside letters,
// digits, ".", "-" and "_" (so no "%", "\", space or control), an empty
// host, a port that is not 1 to 65535, brackets around anything but an
// IPv6 literal, and a target holding a space, a control or a "\".
std::variant<Url, UrlRefusal> read_url(std::string_view text);

// The URL as both sides ask for it: no user information, the port only
// when it is not the scheme's default.
std::string url_text(const Url& url);

// Scheme, host and port, as url_text writes them.
std::string origin_text(const Url& url);

bool same_origin(const Url& a, const Url& b);

// This machine, by a form no resolver reads otherwise: "localhost" (any
// case, without a trailing dot), 127.x.y.z in plain dotted decimal, or the
// IPv6 loopback address. "127.1" or "localhost." are not counted.
bool is_loopback(const Url& url);

// Plain http carries the token in clear: only to this machine.
bool may_carry_token(const Url& url);

}  // namespace velto::http
