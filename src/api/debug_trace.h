#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "http/http_request.h"
#include "text/terminal_form.h"

namespace velto::api {

// Whether the trace is on is platform::debug_requested.

// The proxy variables of the environment that are set and not empty, by
// name, in a fixed order: velto uses no proxy, so each is ignored.
std::vector<std::string> proxy_variables_set();

// The line that says so ("debug: proxy variables are ignored …: HTTPS_PROXY,
// no_proxy"), or "" for none. Values are never shown: one may hold a password.
std::string proxy_line(const std::vector<std::string>& names);

// The URL as the trace shows it. One that http::read_url takes holds no
// user name or password and is shown whole; in any other, everything
// between "://" (or the start, without one) and the last "@" is replaced by
// "***", so that a password is never shown, whatever characters it holds.
std::string url_for_trace(std::string_view url);

struct ExchangeRecord {
  std::string_view method;
  std::string_view url;
  std::chrono::milliseconds elapsed{0};
  std::size_t streamed_bytes = 0;  // body bytes handed to a body sink
  bool not_json = false;           // a whole success body that is not one JSON document
};

// One line per request of the redirect chain, in order: "debug: GET {url}
// -> 302" for each redirect followed (and after a request to another origin,
// "debug: the token was not sent to {origin} …", which explains a 401), then "debug: GET {url} -> 200, 512
// bytes, 3 ms" (", not JSON" added when the record says so), "debug: GET
// {url} -> no response, 3 ms", or "-> not sent, 3 ms" for a redirect that
// was refused. Never a header: the token stays out. A redirect's URL comes
// from the server, so URLs are written in `form`.
std::string trace_lines(const ExchangeRecord& record, const http::HttpOutcome& outcome,
                        text::TextForm form = text::TextForm::as_sent);

// The line that follows the usual message of a failed request, naming its
// cause in the HTTP library's words, which may quote a server's host name.
std::string cause_line(std::string_view cause, text::TextForm form = text::TextForm::as_sent);

// The line after the cause when the server's certificate was issued by an
// authority that is not among the trusted roots, naming that issuer.
std::string issuer_line(std::string_view issuer, text::TextForm form = text::TextForm::as_sent);

}  // namespace velto::api
