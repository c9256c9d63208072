#pragma once

#include <filesystem>
#include <string>

namespace velto::test {

struct CertificateFiles {
  std::filesystem::path certificate;  // PEM
  std::filesystem::path private_key;  // PEM
};

// Certificates made for one test run with the openssl command: a test root
// authority that nothing else trusts, server certificates signed by it, and
// a self-signed one.
struct TestPki {
  std::string authority_pem;         // the test root, to be trusted explicitly
  CertificateFiles local_server;     // for 127.0.0.1 and localhost, signed by the test root
  CertificateFiles other_name;       // for other.test only, signed by the test root
  CertificateFiles self_signed;      // for 127.0.0.1, signed by itself
  std::filesystem::path authority_certificate;  // the test root's file
};

// Writes the certificates into `folder`; throws when openssl fails.
TestPki make_test_pki(const std::filesystem::path& folder);

}  // namespace velto::test
