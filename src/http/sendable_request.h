#pragma once

#include "http/http_request.h"

namespace velto::http {

// Whether the method and every header can be sent as they are, checked for
// both systems before anything goes out: a header holding a control
// character is never sent. The URL is read_url's to judge.
bool is_sendable(const HttpRequest& request);

}  // namespace velto::http
