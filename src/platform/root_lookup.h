#pragma once

#include <curl/curl.h>

#include <string>

#include "platform/curl_library.h"

namespace velto::platform {

// Whether libcurl's TLS library is an OpenSSL (3 or 1.1) whose functions
// install_root_lookup needs; when not, the built-in roots are handed over
// whole, which trusts the same roots at the cost of parsing them all.
bool can_look_up_roots(const CurlLibrary& curl);

// For CURLOPT_SSL_CTX_FUNCTION: lets the context's (otherwise empty) store
// find a built-in root when verification asks for its subject, the way a
// hashed CA folder would.
// It also watches verification, changing no verdict: the issuer of a
// server's certificate that no built-in root vouches for is noted.
CURLcode install_root_lookup(CURL* handle, void* ssl_context, void* unused);

// The issuer noted since the last call ("/C=…/O=…/CN=…"), or "" when none
// was; forgets it. Where the roots go over whole, none is ever noted.
std::string take_unknown_issuer();

}  // namespace velto::platform
