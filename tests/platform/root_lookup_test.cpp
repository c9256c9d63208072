// POSIX only: checks the built-in roots with OpenSSL.
#include "platform/root_lookup.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

#include "platform/curl_library.h"
#include "platform/root_table.h"
#include "support/run_velto.h"
#include "support/test_pki.h"

namespace velto::platform {
namespace {

struct FreeContext {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct FreeCertificate {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeStoreContext {
  void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
using Certificate = std::unique_ptr<X509, FreeCertificate>;

// A TLS context as libcurl makes it for a request that trusts the built-in
// roots: an empty store, with the lookup installed.
std::unique_ptr<SSL_CTX, FreeContext> context_with_root_lookup() {
  const CurlLoad& load = curl_library();
  if (!load.library || !can_look_up_roots(*load.library)) return nullptr;
  std::unique_ptr<SSL_CTX, FreeContext> context(SSL_CTX_new(TLS_client_method()));
  if (install_root_lookup(nullptr, context.get(), nullptr) != CURLE_OK) return nullptr;
  return context;
}

// The certificate that verification takes for the issuer of `certificate`.
Certificate issuer_found_for(SSL_CTX* context, X509* certificate) {
  std::unique_ptr<X509_STORE_CTX, FreeStoreContext> verification(X509_STORE_CTX_new());
  if (X509_STORE_CTX_init(verification.get(), SSL_CTX_get_cert_store(context), certificate, nullptr) != 1) {
    return nullptr;
  }
  X509* issuer = nullptr;
  if (X509_STORE_CTX_get1_issuer(&issuer, verification.get(), certificate) != 1) return nullptr;
  return Certificate(issuer);
}

Certificate built_in_root(const RootEntry& entry) {
  const unsigned char* der = root_der_data() + entry.offset;
  return Certificate(d2i_X509(nullptr, &der, static_cast<long>(entry.size)));
}

TEST(RootLookup, TheTlsLibraryUnderLibcurlLetsRootsBeLookedUp) {
  EXPECT_NE(context_with_root_lookup(), nullptr);
}

// Each root is its own issuer: looking it up by its subject must find a root
// whose key signed it, also where two roots share a subject (two issues of
// one root with the same key).
TEST(RootLookup, EveryBuiltInRootIsFoundBySubject) {
  ASSERT_FALSE(root_entries().empty());
  for (const RootEntry& entry : root_entries()) {
    auto context = context_with_root_lookup();
    ASSERT_NE(context, nullptr);
    Certificate root = built_in_root(entry);
    ASSERT_NE(root, nullptr) << "entry at " << entry.offset;
    EXPECT_EQ(X509_NAME_hash_ex(X509_get_subject_name(root.get()), nullptr, nullptr, nullptr), entry.subject_hash);
    Certificate found = issuer_found_for(context.get(), root.get());
    ASSERT_NE(found, nullptr) << "entry at " << entry.offset;
    EXPECT_EQ(X509_check_issued(found.get(), root.get()), X509_V_OK) << "entry at " << entry.offset;
    EXPECT_EQ(X509_verify(root.get(), X509_get0_pubkey(found.get())), 1) << "entry at " << entry.offset;
  }
}

TEST(RootLookup, RootThatIsNotBuiltInIsNotFound) {
  test::TempDir folder;
  test::TestPki pki = test::make_test_pki(folder.path());
  auto context = context_with_root_lookup();
  ASSERT_NE(context, nullptr);
  for (const auto& path : {pki.authority_certificate, pki.self_signed.certificate}) {
    std::unique_ptr<FILE, decltype(&fclose)> file(fopen(path.c_str(), "r"), &fclose);
    ASSERT_NE(file, nullptr) << path;
    Certificate certificate(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
    ASSERT_NE(certificate, nullptr) << path;
    EXPECT_EQ(issuer_found_for(context.get(), certificate.get()), nullptr) << path;
  }
}

}  // namespace
}  // namespace velto::platform
