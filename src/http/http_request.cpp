/*
 * Sends a request and follows its redirects in a loop, one platform::send_http_hop call for each
 * request. The URL, the method and headers, and the plain http rule are checked before the loop
 * starts. A Hop holds what changes between requests, and hop_request joins it with the settings
 * that stay the same. Each answer either ends the loop or is turned into the next Hop, while the
 * list of hops grows and moves into the outcome the loop returns.
 */
#include "http/http_request.h"

#include <chrono>
#include <utility>

#include "http/redirect.h"
#include "http/sendable_request.h"
#include "http/url.h"

namespace velto::http {

namespace {

using Clock = std::chrono::steady_clock;

HttpFailure no_response(std::string cause, std::vector<HttpHop> hops = {}) {
  return HttpFailure{HttpFailureKind::no_response, {}, std::move(cause), std::move(hops), {}, {}};
}

HttpFailure failure_of(platform::HttpHopFailure failure, std::vector<HttpHop> hops) {
  HttpFailureKind kind = failure.kind == platform::HttpHopFailureKind::library_unavailable
                             ? HttpFailureKind::library_unavailable
                             : HttpFailureKind::no_response;
  return HttpFailure{kind,           std::move(failure.library), std::move(failure.detail), std::move(hops), {},
                     std::move(failure.unknown_issuer)};
}

bool carries_authorization(const HttpRequest& request) {
  for (const HttpHeader& header : request.headers) {
    // Asks with authorization off and the body on, so a header is held back here only on account
    // of authorization.
    if (!header_goes_along(header, false, true)) return true;
  }
  return false;
}

platform::HttpAddress address_of(const Url& url) {
  return {url.scheme == "https", url.host, url.port, url.target};
}

// One request of the chain: where it goes and what it carries.
struct Hop {
  std::string method;
  Url url;
  // Points into the caller's HttpRequest, which outlives the loop; null when this hop sends no
  // body.
  const std::string* body = nullptr;
  bool authorization = true;
};

platform::HttpHopRequest hop_request(const HttpRequest& request, const Hop& hop, std::chrono::milliseconds left) {
  platform::HttpHopRequest sent;
  sent.method = hop.method;
  sent.address = address_of(hop.url);
  for (const HttpHeader& header : request.headers) {
    // Headers are chosen afresh from the original request for each hop, so one left out earlier is
    // not lost for good.
    if (header_goes_along(header, hop.authorization, hop.body != nullptr)) sent.headers.push_back(header);
  }
  sent.body = hop.body;
  sent.time_limit = left;
  sent.connect_timeout_seconds = request.connect_timeout_seconds;
  sent.trusted_roots_pem = request.trusted_roots_pem;
  sent.body_sink = request.body_sink;
  sent.body_limit = request.body_limit;
  sent.error_body_sink = request.error_body_sink;
  return sent;
}

}  // namespace

HttpOutcome send_http_request(const HttpRequest& request) {
  std::variant<Url, UrlRefusal> read = read_url(request.url);
  if (const auto* refusal = std::get_if<UrlRefusal>(&read)) return no_response(*refusal);
  if (!is_sendable(request)) return no_response("the request holds a character that cannot be sent");
  // Stays the URL first asked for, since the Hop gets its own copy; later targets are compared
  // with it.
  const Url& first = std::get<Url>(read);
  if (!may_carry_token(first)) {
    return HttpFailure{HttpFailureKind::plain_http, {},
                       "plain http outside this machine, which would send the token unencrypted",
                       {{request.method, url_text(first), 0, false, false}}, origin_text(first), {}};
  }

  // One deadline covers the whole chain: with 60 seconds allowed and 45 spent, the next hop gets
  // at most 15000 ms.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(request.timeout_seconds);
  Hop hop{request.method, first, request.body ? &*request.body : nullptr, true};
  std::vector<HttpHop> hops;
  for (long redirects = 0;; ++redirects) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Comes before the hop is listed, so a request that was not sent does not show in the chain.
    if (left.count() <= 0) return no_response("the time limit was reached", std::move(hops));
    // Listed before sending, with status 0, so that a failed request is still the last in the
    // chain.
    hops.push_back({hop.method, url_text(hop.url), 0, true, !hop.authorization && carries_authorization(request)});
    platform::HttpHopOutcome outcome = platform::send_http_hop(hop_request(request, hop, left));
    if (auto* failure = std::get_if<platform::HttpHopFailure>(&outcome)) {
      return failure_of(std::move(*failure), std::move(hops));
    }
    auto& answer = std::get<platform::HttpHopAnswer>(outcome);
    hops.back().status = answer.status;
    if (answer.location.empty()) {
      return HttpResponse{answer.status, std::move(answer.body), answer.body_complete, answer.body_too_large,
                          std::move(answer.cut_off_cause), std::move(hops)};
    }
    // With max_redirects 4, up to five requests go out, and a redirect in the fifth answer fails.
    if (redirects == request.max_redirects) return no_response("too many redirects", std::move(hops));
    std::string next = resolve_location(url_text(hop.url), answer.location);
    std::string method = redirected_method(answer.status, hop.method);
    // Goes by the original request, not by hop.body, which an earlier redirect may have cleared.
    Carrying carrying = request.body ? Carrying::body : Carrying::no_body;
    std::variant<Url, RedirectRefusal> target = redirect_target(first, hop.url, carrying, next);
    if (auto* refusal = std::get_if<RedirectRefusal>(&target)) {
      // The refused target is listed as not sent, to show where the chain would have led.
      hops.push_back({method, next, 0, false});
      return HttpFailure{refusal->kind, {}, std::move(refusal->why), std::move(hops), std::move(refusal->address), {}};
    }
    // Must run before hop.method is overwritten. When the method changes, as from POST to GET, the
    // body is dropped, and hop_request then chooses the headers as for a request without one.
    if (method != hop.method) hop.body = nullptr;
    hop.method = std::move(method);
    hop.url = std::move(std::get<Url>(target));
    // The token goes to the server it was meant for only.
    hop.authorization = same_origin(hop.url, first);
  }
}

}  // namespace velto::http
