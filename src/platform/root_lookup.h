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
// It also watches verification as install_issuer_watch does.
CURLcode install_root_lookup(CURL* handle, void* ssl_context, void* unused);

// For CURLOPT_SSL_CTX_FUNCTION where the roots go over whole: changes no
// verdict, only notes the issuer of a server's certificate that no trusted
// root vouches for. Needs can_look_up_roots.
CURLcode install_issuer_watch(CURL* handle, void* ssl_context, void* unused);

// The issuer noted since the last call ("/C=…/O=…/CN=…"), or "" when none
// was; forgets it.
std::string take_unknown_issuer();

}  // namespace velto::platform
