#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/json.h"
#include "text/json_declared_reader.h"
#include "text/json_push_parser.h"
#include "config/connection_settings.h"
#include "platform/failure.h"
#include "platform/http.h"

namespace velto::api {

// A token holding a control character, a tab included, is never sent.
bool is_sendable_token(std::string_view token);

inline constexpr std::string_view unsendable_token_message =
    "your token contains characters that cannot be sent. Run: velto login";

// Sends one request to the service and returns its JSON body (JSON null when
// the whole body is not JSON), built whole as a tree: the general form, which
// the commands leave for the declared readers below. Every failure ends the run with its message:
// a body that broke off as unreachable, one larger than
// platform::max_held_body_bytes as too large. A redirect is followed as
// http::send_http_request says.
Json api_request(const config::ConnectionSettings& settings, std::string_view method,
                 std::string_view path, const std::optional<Json>& body = std::nullopt);

// `body` as the text of a request's body: compact, members in name order.
// Bodies are built by the program from valid text; should a string ever hold
// invalid UTF-8, it is sent with replacement characters, not dropped.
std::string request_text(const Json& body);

// The failure of a request whose token the service refused (status 401),
// thrown as the run's failure: a caller that has just put that token in
// place catches it to undo its own write, then throws it on.
struct TokenRefused : platform::Failure {};

// Where the body of an answer goes: each piece as it arrives, then whether
// the pieces were exactly one valid JSON document.
class AnswerReader {
 public:
  virtual void feed(std::string_view piece) = 0;
  virtual bool finish() = 0;

 protected:
  ~AnswerReader() = default;
};

// The exchange under api_request_read, which it shares with api_request:
// `body` is the request's JSON text.
bool api_exchange(const config::ConnectionSettings& settings, std::string_view method, std::string_view path,
                  std::optional<std::string> body, AnswerReader& answer, platform::BodyLimit limit);

// api_request for an answer read as it arrives: the body goes through a
// strict push parser to `reader` (a declared reader, which keeps only what
// its command uses), never held whole nor built into a tree. True when it
// was exactly one valid document; otherwise it reads as JSON null, and
// whatever `reader` built from it must be dropped. A reader that keeps
// about all it is given (the rows of the project list) asks for
// platform::BodyLimit::max_held: the body may then be no longer than a held
// one. A reader that keeps little takes a body of any length.
template <class Reader>
bool api_request_read(const config::ConnectionSettings& settings, std::string_view method, std::string_view path,
                      Reader& reader, platform::BodyLimit limit, std::optional<std::string> body = std::nullopt) {
  // The parser is made for the reader, so its events cost no virtual call.
  struct Parsed final : AnswerReader {
    explicit Parsed(Reader& reader) : parser(reader) {}
    void feed(std::string_view piece) override { parser.feed(piece); }
    bool finish() override { return parser.finish(); }
    text::JsonPushParser<Reader> parser;
  } parsed(reader);
  return api_exchange(settings, method, path, std::move(body), parsed, limit);
}

// The record that `members` declares of an answer that is one object: each
// field absent when the answer is no JSON or no object.
template <class Record, const auto& members>
Record api_request_record(const config::ConnectionSettings& settings, std::string_view method, std::string_view path,
                          std::optional<std::string> body = std::nullopt) {
  text::JsonObjectReader<Record, members> reader;
  if (!api_request_read(settings, method, path, reader, platform::BodyLimit::max_held, std::move(body))) return {};
  return reader.record();
}

// `text` as one path segment: unreserved characters kept, all else
// percent-encoded, so a project id can never change which endpoint is called.
std::string path_segment(std::string_view text);

// "/projects/{id}/{endpoint}", the id as one path segment; `endpoint` may
// carry a query.
std::string project_path(std::string_view id, std::string_view endpoint);

}  // namespace velto::api
