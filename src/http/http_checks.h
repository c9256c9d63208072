#pragma once

#include <string_view>

#include "http/http_request.h"

namespace velto::http {

// What both HTTP sides refuse before anything goes out.

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

// The method and every header can be sent as they are: a header holding a
// control character is never sent. The URL is read_url's to judge.
bool is_sendable(const HttpRequest& request);

}  // namespace velto::http
