#pragma once

#include <string_view>

#include "platform/http.h"

namespace velto::http {

// What both HTTP sides refuse before anything goes out.

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

bool is_https(std::string_view url);

// Only an absolute http(s) URL is ever requested: no scheme is guessed for
// "host/path", and no other scheme (file, ftp, ...) is read.
bool is_absolute_http_url(std::string_view url);

// The URL, the method and every header can be sent as they are: a header
// holding a control character is never sent.
bool is_sendable(const platform::HttpRequest& request);

}  // namespace velto::http
