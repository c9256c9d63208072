#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/json.h"
#include "config/connection_settings.h"

namespace velto {

// Sends one request to the service and returns its JSON body (JSON null when
// the body is not JSON). Every failure ends the run with its message.
Json api_request(const ConnectionSettings& settings, std::string_view method,
                 std::string_view path, const std::optional<Json>& body = std::nullopt);

// `text` as one path segment: unreserved characters kept, all else
// percent-encoded, so a project id can never change which endpoint is called.
std::string path_segment(std::string_view text);

}  // namespace velto
