#include "platform/root_lookup.h"

#include <dlfcn.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/library_symbol.h"
#include "platform/root_table.h"

namespace velto::platform {

namespace {

// The OpenSSL functions the lookup calls, taken from the libraries libcurl
// already loaded: velto links no TLS library of its own.
struct OpenSsl {
  decltype(&::SSL_CTX_get_cert_store) ctx_get_cert_store;
  decltype(&::X509_LOOKUP_meth_new) lookup_meth_new;
  decltype(&::X509_LOOKUP_meth_set_get_by_subject) lookup_meth_set_get_by_subject;
  decltype(&::X509_STORE_add_lookup) store_add_lookup;
  decltype(&::X509_LOOKUP_get_store) lookup_get_store;
  // One of the two: OpenSSL 3 has the first, 1.1 the second; both give the
  // hash the table is sorted by.
  decltype(&::X509_NAME_hash_ex) name_hash_ex;
  unsigned long (*name_hash_1_1)(const X509_NAME* name);
  decltype(&::X509_NAME_cmp) name_cmp;
  decltype(&::d2i_X509) d2i;
  decltype(&::X509_get_subject_name) subject_name;
  decltype(&::X509_STORE_add_cert) store_add_cert;
  decltype(&::X509_STORE_get0_objects) store_objects;
  decltype(&::X509_OBJECT_retrieve_by_subject) retrieve_by_subject;
  decltype(&::X509_OBJECT_get0_X509) object_certificate;
  decltype(&::X509_OBJECT_set1_X509) object_set_certificate;
  decltype(&::X509_free) free_certificate;
  decltype(&::X509_STORE_set_verify_cb) store_set_verify_cb;
  decltype(&::X509_STORE_CTX_get_error) verify_error;
  decltype(&::X509_STORE_CTX_get_current_cert) verified_certificate;
  decltype(&::X509_get_issuer_name) issuer_name;
  decltype(&::X509_NAME_oneline) name_text;
  X509_LOOKUP_METHOD* method;  // made once, lives as long as the process
};

// The OpenSSL of the process's libcurl, taken on first use.
const std::optional<OpenSsl>& open_ssl();

// Not std::ranges::equal_range: clang 14, which builds the fuzz targets,
// cannot compile it over a span with this standard library.
struct BySubjectHash {
  bool operator()(const RootEntry& entry, std::uint32_t hash) const { return entry.subject_hash < hash; }
  bool operator()(std::uint32_t hash, const RootEntry& entry) const { return hash < entry.subject_hash; }
};

// Adds every built-in root with the subject `name` to the store and hands
// back the store's copy. As OpenSSL's own lookups do, `found` only borrows
// it: the caller takes a reference of its own.
int find_root(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* found) {
  if (type != X509_LU_X509) return 0;
  const OpenSsl& ssl = *open_ssl();
  std::uint32_t hash = 0;
  if (ssl.name_hash_ex != nullptr) {
    int hashed = 0;
    hash = static_cast<std::uint32_t>(ssl.name_hash_ex(name, nullptr, nullptr, &hashed));
    if (hashed == 0) return 0;
  } else {
    hash = static_cast<std::uint32_t>(ssl.name_hash_1_1(name));  // 0 when it failed
    if (hash == 0) return 0;
  }
  X509_STORE* store = ssl.lookup_get_store(lookup);
  std::span<const RootEntry> entries = root_entries();
  auto [first, last] = std::equal_range(entries.begin(), entries.end(), hash, BySubjectHash{});
  for (auto entry = first; entry != last; ++entry) {
    const unsigned char* der = root_der_data() + entry->offset;
    X509* root = ssl.d2i(nullptr, &der, static_cast<long>(entry->size));
    if (root == nullptr) continue;
    if (ssl.name_cmp(ssl.subject_name(root), name) == 0) ssl.store_add_cert(store, root);
    ssl.free_certificate(root);
  }
  X509_OBJECT* in_store = ssl.retrieve_by_subject(ssl.store_objects(store), X509_LU_X509, name);
  if (in_store == nullptr) return 0;
  X509* root = ssl.object_certificate(in_store);
  if (ssl.object_set_certificate(found, root) == 0) return 0;
  ssl.free_certificate(root);  // the reference set1 took: `found` borrows
  return 1;
}

// The sonames of libcrypto and libssl of each OpenSSL that the lookup serves.
struct OpenSslNames {
  const char* crypto;
  const char* tls;
};

std::optional<OpenSslNames> open_ssl_names(TlsLibrary tls) {
  switch (tls) {
    case TlsLibrary::openssl_3:
      return OpenSslNames{"libcrypto.so.3", "libssl.so.3"};
    case TlsLibrary::openssl_1_1:
      return OpenSslNames{"libcrypto.so.1.1", "libssl.so.1.1"};
    case TlsLibrary::other:
      break;
  }
  return std::nullopt;
}

std::optional<OpenSsl> load_open_ssl(TlsLibrary tls_library) {
  std::optional<OpenSslNames> names = open_ssl_names(tls_library);
  if (!names) return std::nullopt;
  // Only libraries already in the process: those libcurl was linked with.
  void* crypto = ::dlopen(names->crypto, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  void* tls = ::dlopen(names->tls, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  OpenSsl ssl{};
  bool hash = tls_library == TlsLibrary::openssl_3 ? take_symbol(crypto, "X509_NAME_hash_ex", ssl.name_hash_ex)
                                                   : take_symbol(crypto, "X509_NAME_hash", ssl.name_hash_1_1);
  bool complete = hash && take_symbol(tls, "SSL_CTX_get_cert_store", ssl.ctx_get_cert_store) &&
                  take_symbol(crypto, "X509_LOOKUP_meth_new", ssl.lookup_meth_new) &&
                  take_symbol(crypto, "X509_LOOKUP_meth_set_get_by_subject", ssl.lookup_meth_set_get_by_subject) &&
                  take_symbol(crypto, "X509_STORE_add_lookup", ssl.store_add_lookup) &&
                  take_symbol(crypto, "X509_LOOKUP_get_store", ssl.lookup_get_store) &&
                  take_symbol(crypto, "X509_NAME_cmp", ssl.name_cmp) && take_symbol(crypto, "d2i_X509", ssl.d2i) &&
                  take_symbol(crypto, "X509_get_subject_name", ssl.subject_name) &&
                  take_symbol(crypto, "X509_STORE_add_cert", ssl.store_add_cert) &&
                  take_symbol(crypto, "X509_STORE_get0_objects", ssl.store_objects) &&
                  take_symbol(crypto, "X509_OBJECT_retrieve_by_subject", ssl.retrieve_by_subject) &&
                  take_symbol(crypto, "X509_OBJECT_get0_X509", ssl.object_certificate) &&
                  take_symbol(crypto, "X509_OBJECT_set1_X509", ssl.object_set_certificate) &&
                  take_symbol(crypto, "X509_free", ssl.free_certificate) &&
                  take_symbol(crypto, "X509_STORE_set_verify_cb", ssl.store_set_verify_cb) &&
                  take_symbol(crypto, "X509_STORE_CTX_get_error", ssl.verify_error) &&
                  take_symbol(crypto, "X509_STORE_CTX_get_current_cert", ssl.verified_certificate) &&
                  take_symbol(crypto, "X509_get_issuer_name", ssl.issuer_name) &&
                  take_symbol(crypto, "X509_NAME_oneline", ssl.name_text);
  if (!complete) return std::nullopt;
  ssl.method = ssl.lookup_meth_new("velto built-in roots");
  if (ssl.method == nullptr || ssl.lookup_meth_set_get_by_subject(ssl.method, find_root) == 0) return std::nullopt;
  return ssl;
}

const std::optional<OpenSsl>& open_ssl() {
  static const std::optional<OpenSsl> loaded = [] {
    const CurlLoad& load = curl_library();
    return load.library ? load_open_ssl(load.library->abilities.tls) : std::nullopt;
  }();
  return loaded;
}

// The issuer that the last refused verification found no root for. The
// run is single-threaded and verification is called back from within one
// request, so one slot serves.
std::string& unknown_issuer() {
  static std::string issuer;
  return issuer;
}

// Leaves the verdict as it is, and notes the issuer when the chain reached
// no trusted root: the question a user behind a company's authority has.
int note_unknown_issuer(int verified, X509_STORE_CTX* context) {
  if (verified != 0) return verified;
  const OpenSsl& ssl = *open_ssl();
  switch (ssl.verify_error(context)) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      break;
    default:
      return verified;
  }
  X509* certificate = ssl.verified_certificate(context);
  char name[512] = {};
  if (certificate != nullptr && ssl.name_text(ssl.issuer_name(certificate), name, sizeof name) != nullptr) {
    unknown_issuer() = name;
  }
  return verified;
}

}  // namespace

bool can_look_up_roots(const CurlLibrary& curl) {
  return curl.abilities.tls != TlsLibrary::other && open_ssl().has_value();
}

CURLcode install_root_lookup(CURL*, void* ssl_context, void*) {
  const OpenSsl& ssl = *open_ssl();
  X509_STORE* store = ssl.ctx_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  // Without the lookup the store trusts nothing: the handshake then fails.
  if (store == nullptr || ssl.store_add_lookup(store, ssl.method) == nullptr) return CURLE_SSL_CERTPROBLEM;
  // libcurl sets no verification callback of its own, so the store's is
  // the one verification calls.
  ssl.store_set_verify_cb(store, note_unknown_issuer);
  return CURLE_OK;
}

std::string take_unknown_issuer() { return std::exchange(unknown_issuer(), {}); }

}  // namespace velto::platform
