/*
 * Checks a request's method and headers before sending, and gives up at the first one that does
 * not fit; it changes nothing in the request.
 */
#include "http/sendable_request.h"

namespace velto::http {

namespace {

bool is_method(std::string_view method) {
  if (method.empty()) return false;
  for (char c : method) {
    // Upper-case ASCII letters only: "get" is refused, not corrected.
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

bool is_sendable_header_text(std::string_view text) {
  for (char c : text) {
    if (platform::is_control_byte(c) && c != '\t') return false;
  }
  return true;
}

bool is_sendable(const HttpHeader& header) {
  // A colon ends the name on the wire, so a name "a:b" would be read as header "a". An empty value
  // passes.
  return !header.name.empty() && header.name.find(':') == std::string::npos &&
         header.name.find_first_of(" \t") == std::string::npos && is_sendable_header_text(header.name) &&
         is_sendable_header_text(header.value);
}

}  // namespace

bool is_sendable(const HttpRequest& request) {
  if (!is_method(request.method)) return false;
  for (const HttpHeader& header : request.headers) {
    if (!is_sendable(header)) return false;
  }
  return true;
}

}  // namespace velto::http
