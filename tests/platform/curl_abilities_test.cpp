/*
 * Checks two choices by table: what a libcurl of a given version and TLS name can do, and where a
 * request then takes its roots from. The first suite gives both values to curl_abilities and
 * compares the three fields of the result. The second sets roots_blob by hand and passes it to
 * roots_by with two flags, so its rows do not depend on how a version is read.
 */
#include "platform/curl_abilities.h"

#include <gtest/gtest.h>

#include <string>

namespace velto::platform {
namespace {

struct AbilitiesCase {
  const char* name;
  // libcurl's packed number, one byte each for major, minor and patch: 0x074d00 is 7.77.0 and
  // 0x075500 is 7.85.0.
  unsigned version;
  const char* ssl_version;
  bool protocol_lists;
  bool roots_blob;
  TlsLibrary tls;
};

void PrintTo(const AbilitiesCase& c, std::ostream* os) { *os << c.name; }

class CurlAbilitiesOf : public ::testing::TestWithParam<AbilitiesCase> {};

TEST_P(CurlAbilitiesOf, FollowTheReleaseFoundAndItsTlsLibrary) {
  const AbilitiesCase& c = GetParam();
  CurlAbilities abilities = curl_abilities(c.version, c.ssl_version);
  EXPECT_EQ(abilities.protocol_lists, c.protocol_lists);
  EXPECT_EQ(abilities.roots_blob, c.roots_blob);
  EXPECT_EQ(abilities.tls, c.tls);
}

// Rows stand on both sides of each threshold: 0x074c01 has no roots_blob and 0x074d00 has it;
// 0x0754ff has no protocol_lists and 0x075500 has them. The major number of OpenSSL must match
// whole, so 30.0 is not release 3, and both flags follow the version even when no TLS library is
// named.
INSTANTIATE_TEST_SUITE_P(
    Releases, CurlAbilitiesOf,
    ::testing::Values(
        AbilitiesCase{"debian_11", 0x074a00, "OpenSSL/1.1.1w", false, false, TlsLibrary::openssl_1_1},
        AbilitiesCase{"rhel_9", 0x074c01, "OpenSSL/3.0.7", false, false, TlsLibrary::openssl_3},
        AbilitiesCase{"blob_arrives", 0x074d00, "OpenSSL/3.0.2", false, true, TlsLibrary::openssl_3},
        AbilitiesCase{"ubuntu_22_04", 0x075100, "OpenSSL/3.0.2", false, true, TlsLibrary::openssl_3},
        AbilitiesCase{"last_before_lists", 0x0754ff, "OpenSSL/3.0.2", false, true, TlsLibrary::openssl_3},
        AbilitiesCase{"lists_arrive", 0x075500, "OpenSSL/3.0.9", true, true, TlsLibrary::openssl_3},
        AbilitiesCase{"debian_12", 0x075800, "OpenSSL/3.0.15", true, true, TlsLibrary::openssl_3},
        AbilitiesCase{"gnutls", 0x074a00, "GnuTLS/3.7.1", false, false, TlsLibrary::other},
        AbilitiesCase{"openssl_1_0", 0x074a00, "OpenSSL/1.0.2k", false, false, TlsLibrary::other},
        AbilitiesCase{"openssl_30_is_not_3", 0x075800, "OpenSSL/30.0", true, true, TlsLibrary::other},
        AbilitiesCase{"no_tls_named", 0x075800, "", true, true, TlsLibrary::other}),
    [](const auto& info) { return std::string(info.param.name); });

struct RootsCase {
  const char* name;
  bool roots_blob;
  bool test_roots;
  bool lookup_ready;
  RootsBy expected;
};

void PrintTo(const RootsCase& c, std::ostream* os) { *os << c.name; }

class RootsByCase : public ::testing::TestWithParam<RootsCase> {};

// Never the system's store: a libcurl that can neither look roots up nor
// take them whole gets no request.
TEST_P(RootsByCase, KeepsARequestToItsOwnRootsOrRefusesIt) {
  const RootsCase& c = GetParam();
  // Only roots_blob is set, so no row can show an effect of the other two fields.
  CurlAbilities abilities;
  abilities.roots_blob = c.roots_blob;
  EXPECT_EQ(roots_by(abilities, c.test_roots, c.lookup_ready), c.expected);
}

// test_roots decides first, and then only a blob will do: without one the answer is none although
// the lookup is ready. Otherwise the lookup wins and the built-in blob is the fallback.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootsByCase,
    ::testing::Values(RootsCase{"lookup_first", true, false, true, RootsBy::lookup},
                      RootsCase{"lookup_without_blob", false, false, true, RootsBy::lookup},
                      RootsCase{"blob_without_lookup", true, false, false, RootsBy::built_in_blob},
                      RootsCase{"neither", false, false, false, RootsBy::none},
                      RootsCase{"test_roots_in_a_blob", true, true, true, RootsBy::test_blob},
                      RootsCase{"test_roots_without_blob", false, true, true, RootsBy::none}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::platform
