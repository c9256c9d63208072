#include "api/api_request.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "api/debug_trace.h"
#include "api/json_tree.h"
#include "api/percent_encoding.h"
#include "http/http_request.h"
#include "platform/debug_line.h"
#include "platform/failure.h"
#include "platform/http.h"
#include "platform/output.h"
#include "platform/text_form.h"

namespace velto::api {

bool is_sendable_token(std::string_view token) {
  for (char c : token) {
    if (platform::is_control_byte(c)) return false;
  }
  return true;
}

namespace {

constexpr std::string_view unreachable_message = "could not reach Veltohub. Check your internet connection.";

// Of an error body, only its "error" is kept, read as the body arrives,
// however large the body.
struct ErrorBody {
  text::JsonField error;
};
constexpr text::JsonMembers<ErrorBody, 1> error_members = {{{"error", &ErrorBody::error}}};

class ErrorBodyReader {
 public:
  void feed(std::string_view piece) { parser_.feed(piece); }

  std::string message(const http::HttpResponse& response) {
    const bool read = response.body_complete && parser_.finish();
    std::string message = read && reader_.record().error.is_text()
                              ? platform::shown(reader_.record().error.text(), platform::Stream::standard_error)
                              : "request failed";
    return message + " (HTTP " + std::to_string(response.status) + ")";
  }

 private:
  text::JsonObjectReader<ErrorBody, error_members> reader_;
  text::JsonPushParser<text::JsonObjectReader<ErrorBody, error_members>> parser_{reader_};
};

// Plain http outside this machine is refused before anything is sent: the
// user is told why, where the usual message would send them to check their
// connection.
std::string failure_message(const http::HttpFailure& failure) {
  std::string address = "'" + platform::shown(failure.address, platform::Stream::standard_error) + "'";
  switch (failure.kind) {
    case http::HttpFailureKind::plain_http:
      return "the API address " + address +
             " uses plain http, which would send your token unencrypted. Use an https address.";
    case http::HttpFailureKind::plain_http_redirect:
      return "the API redirected to " + address +
             ", which uses plain http and would send your request unencrypted. Use an https address.";
    default:
      return std::string(unreachable_message);
  }
}

// The trace goes to standard error, and a redirect's URL or a failure's
// cause may carry the server's text.
text::TextForm trace_form() { return platform::text_form(platform::Stream::standard_error); }

std::string traced_cause(std::string_view cause) { return cause_line(cause, trace_form()); }

std::string traced_cause(const http::HttpFailure& failure) {
  std::string lines = traced_cause(failure.detail);
  if (!failure.unknown_issuer.empty()) lines += issuer_line(failure.unknown_issuer, trace_form());
  return lines;
}

// Said once a run, before its first request: the reason why another program
// that honours these variables reaches the service when velto does not.
void trace_proxy_variables() {
  static bool said = false;
  if (std::exchange(said, true)) return;
  platform::write_stderr(proxy_line(proxy_variables_set()));
}

}  // namespace

// Sends one request and ends the run on every failure, so that what comes
// back is a response below 400, whose body went to `answer` as it arrived;
// what this returns is whether it was exactly one JSON document. Shared by
// all request routines: this is the one place where failures become
// messages.
bool api_exchange(const config::ConnectionSettings& settings, std::string_view method, std::string_view path,
                  std::optional<std::string> body, AnswerReader& answer, platform::BodyLimit limit) {
  if (!is_sendable_token(settings.token)) platform::fail(unsendable_token_message);

  http::HttpRequest request;
  request.method = std::string(method);
  request.url = settings.api_base + std::string(path);
  request.headers.push_back({"Authorization", "Bearer " + settings.token});
  if (body) {
    request.headers.push_back({"Content-Type", "application/json"});
    request.body = std::move(body);
  }
  request.body_limit = limit;

  ErrorBodyReader error_body;

  const bool tracing = platform::debug_requested();
  if (tracing) trace_proxy_variables();
  ExchangeRecord record{method, request.url};
  if (tracing) {
    request.body_sink = [&record, &answer](std::string_view piece) {
      record.streamed_bytes += piece.size();
      answer.feed(piece);
    };
    request.error_body_sink = [&record, &error_body](std::string_view piece) {
      record.streamed_bytes += piece.size();
      error_body.feed(piece);
    };
  } else {
    request.body_sink = [&answer](std::string_view piece) { answer.feed(piece); };
    request.error_body_sink = [&error_body](std::string_view piece) { error_body.feed(piece); };
  }
  // An answer may take up to the time limit to come: what was already
  // written goes to its reader before the program waits for it.
  platform::flush_stdout();
  const auto started = std::chrono::steady_clock::now();
  http::HttpOutcome outcome = http::send_http_request(request);
  auto* response = std::get_if<http::HttpResponse>(&outcome);
  const bool answered = response != nullptr && response->status < 400 && response->body_complete &&
                        !response->body_too_large;
  const bool is_json = answered && answer.finish();
  if (tracing) {
    record.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    record.not_json = answered && !is_json && record.streamed_bytes > 0;
    platform::write_stderr(trace_lines(record, outcome, trace_form()));
  }
  if (const auto* failure = std::get_if<http::HttpFailure>(&outcome)) {
    if (failure->kind == http::HttpFailureKind::library_unavailable) {
      platform::fail("could not load the HTTP library (" + failure->library + "): " + failure->detail);
    }
    platform::fail(failure_message(*failure), tracing ? traced_cause(*failure) : std::string());
  }

  if (response->status == 401) throw TokenRefused{platform::failure("your token was not accepted. Run: velto login")};
  if (response->status >= 400) platform::fail(error_body.message(*response));
  if (response->body_too_large) {
    platform::fail("the answer from Veltohub is larger than " +
                 std::to_string(platform::max_held_body_bytes >> 20) + " MiB");
  }
  // A success whose body broke off (short of its length, a broken chunked
  // stream, a reset, the time limit) is an answer that never arrived.
  if (!response->body_complete) {
    platform::fail(unreachable_message, tracing ? traced_cause(response->cut_off_cause) : std::string());
  }
  return is_json;
}

std::string request_text(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json api_request(const config::ConnectionSettings& settings, std::string_view method, std::string_view path,
                 const std::optional<Json>& body) {
  // The tree is built as the body arrives, never from a copy of it.
  JsonTreeBuilder tree;
  std::optional<std::string> text;
  if (body) text = request_text(*body);
  if (!api_request_read(settings, method, path, tree, platform::BodyLimit::max_held, std::move(text))) return Json();
  return tree.take();
}

std::string path_segment(std::string_view text) {
  // A whole segment of dots would still walk up or stay put; as escapes it
  // is plain data.
  if (text == ".") return "%2E";
  if (text == "..") return "%2E%2E";
  std::string encoded;
  encoded.reserve(text.size());
  append_percent_encoded(encoded, text, [](unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
  });
  return encoded;
}

std::string project_path(std::string_view id, std::string_view endpoint) {
  return "/projects/" + path_segment(id) + "/" + std::string(endpoint);
}

}  // namespace velto::api
