#include "api/debug_trace.h"

#include <optional>
#include <variant>
#include <vector>

#include "http/url.h"
#include "platform/environment.h"
#include "platform/text_form.h"

namespace velto {

bool debug_trace_requested() {
  std::optional<std::string> value = platform::environment_variable("VELTO_DEBUG");
  return value && !value->empty() && *value != "0";
}

std::string url_for_trace(std::string_view url) {
  // A URL that is read holds no user information; in one that is refused,
  // where a password holding "/", "?", "#" or "@" ends cannot be told, so
  // everything up to the last "@" goes.
  if (std::holds_alternative<http::Url>(http::read_url(url))) return std::string(url);
  std::size_t at = url.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::size_t scheme_end = url.find("://");
  std::size_t start = scheme_end == std::string_view::npos || scheme_end > at ? 0 : scheme_end + 3;
  return std::string(url.substr(0, start)) + "***" + std::string(url.substr(at));
}

std::string trace_lines(const ExchangeRecord& record, const http::HttpOutcome& outcome, text::TextForm form) {
  const auto* response = std::get_if<http::HttpResponse>(&outcome);
  const std::vector<http::HttpHop>& hops =
      response != nullptr ? response->hops : std::get<http::HttpFailure>(outcome).hops;
  auto start = [form](std::string_view method, std::string_view url) {
    return "debug: " + std::string(method) + " " + text::shown(url_for_trace(url), form) + " -> ";
  };
  std::string lines;
  for (std::size_t i = 0; i + 1 < hops.size(); ++i) {
    lines += start(hops[i].method, hops[i].url) + std::to_string(hops[i].status) + "\n";
  }
  // A request that never went out is traced as it was asked for.
  lines += hops.empty() ? start(record.method, record.url) : start(hops.back().method, hops.back().url);
  if (response != nullptr) {
    lines += std::to_string(response->status) + ", ";
    if (response->body_too_large) {
      lines += "more than " + std::to_string(platform::max_held_body_bytes) + " bytes";
    } else {
      lines += std::to_string(response->body.size() + record.streamed_bytes) + " bytes";
      if (!response->body_complete) lines += " (cut off)";
      if (record.not_json) lines += ", not JSON";
    }
  } else if (!hops.empty() && !hops.back().sent) {
    lines += "not sent";
  } else if (!hops.empty() && hops.back().status != 0) {
    lines += std::to_string(hops.back().status);  // a redirect too many
  } else {
    lines += "no response";
  }
  lines += ", " + std::to_string(record.elapsed.count()) + " ms\n";
  return lines;
}

std::string cause_line(std::string_view cause, text::TextForm form) {
  return "debug: cause: " + text::shown(cause, form) + "\n";
}

}  // namespace velto
