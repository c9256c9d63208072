#pragma once

#include <string_view>

namespace velto::platform {

// The TLS library under libcurl, as far as trusting only the built-in roots
// depends on it.
enum class TlsLibrary { openssl_3, openssl_1_1, other };

// What the libcurl found at run time offers of the options that keep a
// request to http and https and to the built-in roots. Decided from its
// version, not from the headers velto was built with.
struct CurlAbilities {
  bool protocol_lists = false;  // CURLOPT_PROTOCOLS_STR, REDIR_PROTOCOLS_STR (7.85)
  bool roots_blob = false;      // CURLOPT_CAINFO_BLOB (7.77)
  TlsLibrary tls = TlsLibrary::other;
};

CurlAbilities curl_abilities(unsigned version_num, std::string_view ssl_version);

// How a request is kept to its roots: the built-in ones looked up in the
// TLS context, or handed over whole; a test's own; or not at all, in which
// case the request is not sent.
enum class RootsBy { lookup, built_in_blob, test_blob, none };

RootsBy roots_by(const CurlAbilities& abilities, bool test_roots, bool lookup_ready);

}  // namespace velto::platform
