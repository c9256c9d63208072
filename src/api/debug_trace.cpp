#include "api/debug_trace.h"

#include <optional>
#include <variant>

#include "platform/environment.h"

namespace velto {

bool debug_trace_requested() {
  std::optional<std::string> value = platform::environment_variable("VELTO_DEBUG");
  return value && !value->empty() && *value != "0";
}

std::string url_for_trace(std::string_view url) {
  std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::string(url);
  std::size_t authority = scheme_end + 3;
  std::size_t authority_end = url.find_first_of("/?#", authority);
  if (authority_end == std::string_view::npos) authority_end = url.size();
  std::size_t at = url.substr(0, authority_end).rfind('@');
  if (at == std::string_view::npos || at < authority) return std::string(url);
  return std::string(url.substr(0, authority)) + "***" + std::string(url.substr(at));
}

std::string trace_line(const ExchangeRecord& record, const platform::HttpOutcome& outcome) {
  std::string line = "debug: " + std::string(record.method) + " " + url_for_trace(record.url) + " -> ";
  if (const auto* response = std::get_if<platform::HttpResponse>(&outcome)) {
    line += std::to_string(response->status) + ", ";
    if (response->body_too_large) {
      line += "more than " + std::to_string(platform::max_held_body_bytes) + " bytes";
    } else {
      line += std::to_string(response->body.size() + record.streamed_bytes) + " bytes";
      if (!response->body_complete) line += " (cut off)";
    }
  } else {
    line += "no response";
  }
  line += ", " + std::to_string(record.elapsed.count()) + " ms\n";
  return line;
}

std::string cause_line(std::string_view cause) { return "debug: cause: " + std::string(cause) + "\n"; }

}  // namespace velto
