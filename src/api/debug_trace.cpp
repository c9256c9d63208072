#include "api/debug_trace.h"

#include <optional>
#include <variant>
#include <vector>

#include "platform/environment.h"
#include "platform/text_form.h"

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

std::string trace_lines(const ExchangeRecord& record, const platform::HttpOutcome& outcome, text::TextForm form) {
  const auto* response = std::get_if<platform::HttpResponse>(&outcome);
  const std::vector<platform::HttpHop>& hops =
      response != nullptr ? response->hops : std::get<platform::HttpFailure>(outcome).hops;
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
