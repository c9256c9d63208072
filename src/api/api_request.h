#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "api/json.h"
#include "api/json_stream.h"
#include "config/connection_settings.h"
#include "platform/http.h"

namespace velto {

// A token holding a control character, a tab included, is never sent.
bool is_sendable_token(std::string_view token);

inline constexpr std::string_view unsendable_token_message =
    "your token contains characters that cannot be sent. Run: velto login";

// Sends one request to the service and returns its JSON body (JSON null when
// the whole body is not JSON). Every failure ends the run with its message:
// a body that broke off as unreachable, one larger than
// platform::max_held_body_bytes as too large. A redirect is followed as
// http::send_http_request says.
Json api_request(const ConnectionSettings& settings, std::string_view method,
                 std::string_view path, const std::optional<Json>& body = std::nullopt);

// api_request for a check of a token that the caller has just put in place:
// `undo` runs when the service refuses the token (status 401), before the
// run ends with the refusal's message.
Json api_request_undoing_refusal(const ConnectionSettings& settings, std::string_view method,
                                 std::string_view path, const std::function<void()>& undo);

// api_request for a large answer, read as it arrives: the body goes through
// a strict push parser to `events`, never held whole nor built into a tree.
// True when it was exactly one valid document; otherwise it reads as JSON
// null, and whatever `events` built from it must be dropped. `kept` says
// whether `events` keep about all of the body, which then is limited as a
// held one is.
bool api_request_read(const ConnectionSettings& settings, std::string_view method, std::string_view path,
                      JsonEvents& events, platform::StreamedBody kept);

// `text` as one path segment: unreserved characters kept, all else
// percent-encoded, so a project id can never change which endpoint is called.
std::string path_segment(std::string_view text);

// "/projects/{id}/{endpoint}", the id as one path segment; `endpoint` may
// carry a query.
std::string project_path(std::string_view id, std::string_view endpoint);

}  // namespace velto
