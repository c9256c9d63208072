/*
 * Derives from libcurl's version number and TLS name which options can be used, then picks from
 * that how a request gets its roots.
 */
#include "platform/curl_abilities.h"

namespace velto::platform {

CurlAbilities curl_abilities(unsigned version_num, std::string_view ssl_version) {
  CurlAbilities abilities;
  // One byte per part: 0x55 is 85, so 0x075500 is 7.85.0.
  abilities.protocol_lists = version_num >= 0x075500;
  abilities.roots_blob = version_num >= 0x074d00;
  if (ssl_version.starts_with("OpenSSL/3.")) {
    abilities.tls = TlsLibrary::openssl_3;
  } else if (ssl_version.starts_with("OpenSSL/1.1.")) {
    abilities.tls = TlsLibrary::openssl_1_1;
  }
  return abilities;
}

RootsBy roots_by(const CurlAbilities& abilities, bool test_roots, bool lookup_ready) {
  // Test roots never fall back to the built-in ones.
  if (test_roots) return abilities.roots_blob ? RootsBy::test_blob : RootsBy::none;
  if (lookup_ready) return RootsBy::lookup;
  return abilities.roots_blob ? RootsBy::built_in_blob : RootsBy::none;
}

}  // namespace velto::platform
