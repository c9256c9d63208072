/*
 * Judges whether a request's method and headers can be sent unchanged, stopping at the first that
 * cannot, and compares prefixes without regard to ASCII case.
 */
#include "http/http_checks.h"

#include "text/lower_case.h"

namespace velto::http {

namespace {

bool is_method(std::string_view method) {
  // The loop alone would accept an empty method.
  if (method.empty()) return false;
  for (char c : method) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

bool is_sendable_header_text(std::string_view text) {
  for (char c : text) {
    // A line break in a value would end its header line and begin another; a tab is allowed there.
    if (platform::is_control_byte(c) && c != '\t') return false;
  }
  return true;
}

bool is_sendable(const HttpHeader& header) {
  // A colon would end the name early. The value may hold colons and spaces.
  return !header.name.empty() && header.name.find(':') == std::string::npos &&
         header.name.find_first_of(" \t") == std::string::npos && is_sendable_header_text(header.name) &&
         is_sendable_header_text(header.value);
}

}  // namespace

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text::ascii_lower(text[i]) != text::ascii_lower(prefix[i])) return false;
  }
  return true;
}

bool is_sendable(const HttpRequest& request) {
  if (!is_method(request.method)) return false;
  for (const HttpHeader& header : request.headers) {
    if (!is_sendable(header)) return false;
  }
  return true;
}

}  // namespace velto::http
