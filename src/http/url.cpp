/*
 * Turns URL text into its scheme, host, port and target, and answers questions about the result.
 * read_url fixes the scheme first, cuts the rest at the first "/", "?" or "#", and has the
 * authority read as port, then host; the first refusal ends the reading. The same IPv6 and
 * dotted-quad parsers serve both reading and the loopback test. Comparing and writing rely on what
 * reading leaves behind: a lower-case host and a port that is always filled in.
 */
#include "http/url.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/lower_case.h"

namespace velto::http {

namespace {

using Ipv6 = std::array<std::uint8_t, 16>;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  char lower = text::ascii_lower(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

std::string lower(std::string_view text) {
  std::string lowered;
  lowered.reserve(text.size());
  for (char c : text) lowered += text::ascii_lower(c);
  return lowered;
}

// 0 to 255 in decimal, without a leading zero: the one spelling that every
// resolver reads as the same number.
std::optional<unsigned> plain_octet(std::string_view part) {
  // At most three digits, so the value stays within 999 and cannot overflow before the range
  // check.
  if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return std::nullopt;
  unsigned value = 0;
  for (char c : part) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 255) return std::nullopt;
  return value;
}

std::optional<std::array<std::uint8_t, 4>> dotted_quad(std::string_view text) {
  std::array<std::uint8_t, 4> bytes{};
  for (std::size_t i = 0; i < 4; ++i) {
    // The fourth part takes all that is left, so in "1.2.3.4.5" it is "4.5" and fails on the dot;
    // "1.2.3" fails for want of a third dot.
    std::size_t dot = i < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::optional<unsigned> octet = plain_octet(text.substr(0, dot));
    if (!octet) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(*octet);
    text.remove_prefix(i < 3 ? dot + 1 : dot);
  }
  return bytes;
}

// The groups of one side of "::": hex groups of one to four digits, the
// last one of the address may be a dotted quad.
bool read_groups(std::string_view text, bool may_end_in_quad, std::vector<std::uint8_t>& bytes) {
  // Nothing on one side of "::" is fine, as in "::1". An empty group met later in the loop is not,
  // which refuses "1:" and a second "::".
  if (text.empty()) return true;
  for (;;) {
    std::size_t colon = text.find(':');
    std::string_view group = text.substr(0, colon);
    if (colon == std::string_view::npos && may_end_in_quad && group.find('.') != std::string_view::npos) {
      auto quad = dotted_quad(group);
      if (!quad) return false;
      bytes.insert(bytes.end(), quad->begin(), quad->end());
      return true;
    }
    if (group.empty() || group.size() > 4) return false;
    unsigned value = 0;
    for (char c : group) {
      int digit = hex_value(c);
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    // High byte first: "db8" becomes 0x0d, 0xb8.
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    if (colon == std::string_view::npos) return true;
    text.remove_prefix(colon + 1);
  }
}

std::optional<Ipv6> ipv6_address(std::string_view text) {
  std::vector<std::uint8_t> head, tail;
  std::size_t gap = text.find("::");
  bool read = gap == std::string_view::npos
                  ? read_groups(text, true, head)
                  : read_groups(text.substr(0, gap), false, head) && read_groups(text.substr(gap + 2), true, tail);
  if (!read) return std::nullopt;
  std::size_t written = head.size() + tail.size();
  // Without "::" all 16 bytes must be written; with it at most 14, so that it stands for at least
  // one group.
  if (gap == std::string_view::npos ? written != 16 : written > 14) return std::nullopt;
  Ipv6 address{};
  std::copy(head.begin(), head.end(), address.begin());
  // The tail is set against the end and the gap stays zero: "2001:db8::1" fills bytes 0 to 3 and
  // 14 to 15.
  std::copy(tail.begin(), tail.end(), address.end() - static_cast<std::ptrdiff_t>(tail.size()));
  return address;
}

bool is_name_character(char c) {
  char lowered = text::ascii_lower(c);
  return (lowered >= 'a' && lowered <= 'z') || is_digit(c) || c == '-' || c == '.' || c == '_';
}

bool is_target_character(char c) {
  // Compared as unsigned, so bytes from 0x80 up pass; a signed char would make them negative and
  // refuse them.
  auto byte = static_cast<unsigned char>(c);
  return byte > 0x20 && byte != 0x7f && c != '\\';
}

unsigned default_port(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

std::optional<UrlRefusal> read_host(std::string_view host, Url& url) {
  if (host.empty()) return "the address has no host";
  if (host.front() == '[') {
    // The test of the last character comes first: a lone "[" fails there, before size() - 2 could
    // wrap around.
    if (host.back() != ']' || !ipv6_address(host.substr(1, host.size() - 2))) {
      return "the address's host has brackets around something that is not an IPv6 address";
    }
  } else {
    for (char c : host) {
      if (!is_name_character(c)) return "the address's host holds a character that cannot be read unambiguously";
    }
  }
  url.host = lower(host);
  return std::nullopt;
}

std::optional<UrlRefusal> read_port(std::string_view digits, Url& url) {
  if (digits.empty()) return std::nullopt;  // "host:" is the default port
  unsigned port = 0;
  for (char c : digits) {
    // Testing before multiplying keeps port at 655359 or less, so a long run of digits cannot
    // overflow. Leading zeros are accepted: "0080" is 80.
    if (!is_digit(c) || port > 65535) return "the address's port is not a number from 1 to 65535";
    port = port * 10 + static_cast<unsigned>(c - '0');
  }
  if (port == 0 || port > 65535) return "the address's port is not a number from 1 to 65535";
  url.port = port;
  return std::nullopt;
}

std::optional<UrlRefusal> read_authority(std::string_view authority, Url& url) {
  // Looked for before the port is split off; otherwise "user:pw@host" would be refused as a bad
  // port.
  if (authority.find('@') != std::string_view::npos) {
    return "the address holds user information (before an \"@\"), which is never sent";
  }
  std::size_t bracket = authority.rfind(']');
  std::size_t colon = authority.rfind(':');
  // Only a colon after the bracket starts a port: "[::1]:8080" has one, while the colons of
  // "[::1]" belong to the address.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    if (std::optional<UrlRefusal> refusal = read_port(authority.substr(colon + 1), url)) return refusal;
    authority = authority.substr(0, colon);
  }
  return read_host(authority, url);
}

}  // namespace

std::variant<Url, UrlRefusal> read_url(std::string_view text) {
  Url url;
  if (text::starts_with_ignoring_case(text, "https://")) {
    url.scheme = "https";
  } else if (text::starts_with_ignoring_case(text, "http://")) {
    url.scheme = "http";
  } else if (text.find("://") == std::string_view::npos) {
    return UrlRefusal("URL using bad/illegal format or missing URL");
  } else {
    return UrlRefusal("Unsupported protocol");
  }
  // Set before the authority is read, because read_port leaves it alone when no digits are given.
  url.port = default_port(url.scheme);
  std::string_view rest = text.substr(url.scheme.size() + 3);
  std::size_t authority_end = rest.find_first_of("/?#");
  if (authority_end == std::string_view::npos) authority_end = rest.size();
  if (std::optional<UrlRefusal> refusal = read_authority(rest.substr(0, authority_end), url)) return *refusal;

  std::string_view target = rest.substr(authority_end);
  target = target.substr(0, target.find('#'));
  for (char c : target) {
    if (!is_target_character(c)) return UrlRefusal("the address's path holds a space, a control character or a \"\\\"");
  }
  url.target.reserve(target.size() + 1);
  if (!target.starts_with("/")) url.target.push_back('/');
  url.target.append(target);
  return url;
}

std::string origin_text(const Url& url) {
  std::string text = url.scheme;
  text.append("://").append(url.host);
  if (url.port != default_port(url.scheme)) text.append(":").append(std::to_string(url.port));
  return text;
}

std::string url_text(const Url& url) { return origin_text(url) + url.target; }

bool same_origin(const Url& a, const Url& b) { return a.scheme == b.scheme && a.host == b.host && a.port == b.port; }

bool is_loopback(const Url& url) {
  if (url.host == "localhost") return true;
  if (url.host.starts_with("[")) {
    Ipv6 loopback{};
    loopback[15] = 1;
    // Compares the parsed bytes, so "[0:0:0:0:0:0:0:1]" counts as well as "[::1]". The brackets
    // are cut off by position, which relies on read_host having checked both.
    return ipv6_address(std::string_view(url.host).substr(1, url.host.size() - 2)) == loopback;
  }
  // A name that merely begins like an address, such as "127.0.0.1.example", is no quad and does
  // not count.
  auto quad = dotted_quad(url.host);
  return quad && (*quad)[0] == 127;
}

bool may_carry_token(const Url& url) { return url.scheme == "https" || is_loopback(url); }

}  // namespace velto::http
