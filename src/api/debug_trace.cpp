#include "api/debug_trace.h"

#include <optional>
#include <variant>
#include <vector>

#include "http/url.h"
#include "platform/environment.h"
#include "platform/text_form.h"

namespace velto::api {

std::vector<std::string> proxy_variables_set() {
  static constexpr const char* spellings[][2] = {
      {"http_proxy", "HTTP_PROXY"}, {"https_proxy", "HTTPS_PROXY"}, {"all_proxy", "ALL_PROXY"}, {"no_proxy", "NO_PROXY"}};
  // Where the two spellings are one variable, it is asked for and named once.
  const std::size_t asked = platform::environment_names_ignore_case() ? 1 : 2;
  std::vector<std::string> set;
  for (const auto& names : spellings) {
    for (std::size_t i = 0; i < asked; ++i) {
      std::optional<std::string> value = platform::environment_variable(names[i]);
      if (value && !value->empty()) set.emplace_back(names[i]);
    }
  }
  return set;
}

std::string proxy_line(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string line = "debug: proxy variables are ignored, velto connects directly: ";
  for (std::size_t i = 0; i < names.size(); ++i) line += (i == 0 ? "" : ", ") + names[i];
  return line + "\n";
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

namespace {

// A hop's URL is one that was read, so its origin is known.
std::string origin_of(std::string_view url) {
  std::variant<http::Url, http::UrlRefusal> read = http::read_url(url);
  if (const auto* read_url = std::get_if<http::Url>(&read)) return http::origin_text(*read_url);
  return url_for_trace(url);
}

}  // namespace

std::string trace_lines(const ExchangeRecord& record, const http::HttpOutcome& outcome, text::TextForm form) {
  const auto* response = std::get_if<http::HttpResponse>(&outcome);
  const std::vector<http::HttpHop>& hops =
      response != nullptr ? response->hops : std::get<http::HttpFailure>(outcome).hops;
  auto start = [form](std::string_view method, std::string_view url) {
    return "debug: " + std::string(method) + " " + text::shown(url_for_trace(url), form) + " -> ";
  };
  std::string lines;
  // Whoever answers there never saw the token, whatever its answer says.
  auto withheld = [&hops, form](const http::HttpHop& hop) -> std::string {
    if (!hop.authorization_withheld) return {};
    return "debug: the token was not sent to " + text::shown(origin_of(hop.url), form) +
           ", another origin than the API's " + text::shown(origin_of(hops.front().url), form) + "\n";
  };
  for (std::size_t i = 0; i + 1 < hops.size(); ++i) {
    lines += start(hops[i].method, hops[i].url) + std::to_string(hops[i].status) + "\n" + withheld(hops[i]);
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
  if (!hops.empty()) lines += withheld(hops.back());
  return lines;
}

std::string cause_line(std::string_view cause, text::TextForm form) {
  return "debug: cause: " + text::shown(cause, form) + "\n";
}

std::string issuer_line(std::string_view issuer, text::TextForm form) {
  return "debug: the server's certificate was issued by " + text::shown(issuer, form) +
         ", which is not among velto's built-in root certificates\n";
}

}  // namespace velto::api
