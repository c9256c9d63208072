/*
 * Decides whether a server's certificate is acceptable, using a Windows chain engine bound to an
 * in-memory store of chosen roots. The two factories fill such a store, one from the built-in DER
 * table and one from PEM text, and pass it to the constructor, which makes the engine over it.
 * refusal() then builds a chain, applies the SSL policy for the host, checks separately that the
 * chain ends in that same store, and reports the first of these steps that fails.
 */
#include "platform/server_certificate_windows.h"

#include <cstddef>
#include <string_view>

#include "platform/http_libraries_windows.h"
#include "platform/root_table.h"
#include "text/utf16.h"

namespace velto::platform {

namespace {

// Writes the low 32 bits as eight digits, highest nibble first, keeping leading zeros: 0x5A gives
// "0000005a".
std::string hex(unsigned long value) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
  return out;
}

std::string issuer_text(PCCERT_CONTEXT certificate) {
  CERT_NAME_BLOB* issuer = &certificate->pCertInfo->Issuer;
  DWORD type = CERT_X500_NAME_STR;
  // Called without a buffer, the function returns the length needed, counting the terminating
  // null, so a length of 1 is an empty name.
  DWORD length = certificates().name_to_text(X509_ASN_ENCODING, issuer, type, nullptr, 0);
  if (length <= 1) return {};
  std::wstring name(length, L'\0');
  length = certificates().name_to_text(X509_ASN_ENCODING, issuer, type, name.data(), length);
  if (length <= 1) return {};
  // The text must not keep the terminating null that the length counts.
  name.resize(length - 1);
  return text::utf8_from_utf16(std::u16string(name.begin(), name.end()));
}

}  // namespace

// Takes ownership of the store, which the destructor closes. If the engine cannot be made, engine_
// stays null and refusal() turns down every certificate.
TrustedRoots::TrustedRoots(HCERTSTORE store) : store_(store) {
  CERT_CHAIN_ENGINE_CONFIG config{};
  // The layout up to the exclusive root, which every system since Windows 7
  // accepts (wine refuses the larger size that carries dwExclusiveFlags).
  config.cbSize = offsetof(CERT_CHAIN_ENGINE_CONFIG, hExclusiveTrustedPeople) + sizeof(HCERTSTORE);
  config.hExclusiveRoot = store_;
  config.dwFlags = CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL;
  if (!certificates().create_chain_engine(&config, &engine_)) engine_ = nullptr;
}

TrustedRoots::~TrustedRoots() {
  // The engine was made over the store, so it is freed before the store is closed.
  if (engine_ != nullptr) certificates().free_chain_engine(engine_);
  if (store_ != nullptr) certificates().close_store(store_, 0);
}

const TrustedRoots* TrustedRoots::built_in() {
  // The static's initializer runs once, even with several threads calling. A store that could not
  // be opened is remembered too: later calls return the same nullptr.
  static const TrustedRoots* const roots = [] {
    HCERTSTORE store = certificates().open_store(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (store == nullptr) return static_cast<TrustedRoots*>(nullptr);
    for (const RootEntry& entry : root_entries()) {
      certificates().add_encoded_certificate(store, X509_ASN_ENCODING, root_der_data() + entry.offset, entry.size,
                                             CERT_STORE_ADD_ALWAYS, nullptr);
    }
    return new TrustedRoots(store);  // lives as long as the process
  }();
  return roots;
}

std::unique_ptr<TrustedRoots> TrustedRoots::from_pem(const std::string& pem) {
  HCERTSTORE store = certificates().open_store(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  if (store == nullptr) return nullptr;
  constexpr std::string_view end_marker = "-----END CERTIFICATE-----";
  std::size_t added = 0;
  for (std::size_t at = pem.find("-----BEGIN CERTIFICATE-----"); at != std::string::npos;
       at = pem.find("-----BEGIN CERTIFICATE-----", at + 1)) {
    // A block without its end marker ends the search, and the roots added before it are kept.
    std::size_t end = pem.find(end_marker, at);
    if (end == std::string::npos) break;
    DWORD size = 0;
    const char* block = pem.data() + at;
    auto length = static_cast<DWORD>(end + end_marker.size() - at);
    const CertificateFunctions& f = certificates();
    // The first call only asks for the decoded size, and the second fills a buffer of that size. A
    // block that fails either call is skipped, not fatal to the rest.
    if (!f.string_to_binary(block, length, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) continue;
    std::string der(size, '\0');
    if (!f.string_to_binary(block, length, CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()), &size,
                            nullptr, nullptr)) {
      continue;
    }
    if (f.add_encoded_certificate(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), size,
                                  CERT_STORE_ADD_ALWAYS, nullptr)) {
      ++added;
    }
  }
  // No TrustedRoots exists yet to own the store, so it has to be closed here.
  if (added == 0) {
    certificates().close_store(store, 0);
    return nullptr;
  }
  return std::unique_ptr<TrustedRoots>(new TrustedRoots(store));
}

std::optional<CertificateRefusal> TrustedRoots::refusal(PCCERT_CONTEXT certificate, const std::wstring& host) const {
  if (engine_ == nullptr) return CertificateRefusal{"no certificate chain engine", {}};
  // The usage list takes pointers to non-const char, hence a local array instead of the literal.
  // The chain is asked to be good for server authentication.
  char server_auth[] = szOID_PKIX_KP_SERVER_AUTH;
  char* usages[] = {server_auth};
  CERT_CHAIN_PARA chain_para{};
  chain_para.cbSize = sizeof chain_para;
  chain_para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  chain_para.RequestedUsage.Usage.cUsageIdentifier = 1;
  chain_para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  // The null time means now. The certificate's own store is passed as an extra place to look for
  // intermediates.
  if (!certificates().get_chain(engine_, certificate, nullptr, certificate->hCertStore, &chain_para, 0, nullptr,
                                &chain)) {
    return CertificateRefusal{"the certificate chain could not be built (error " + hex(::GetLastError()) + ")", {}};
  }
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  // The return value says only whether the check could be made; the verdict itself is in
  // status.dwError, so both are tested below.
  BOOL checked = certificates().verify_chain_policy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status);
  // Whatever the engine makes of its configuration, the chain must end at
  // one of these roots.
  bool ends_at_root = false;
  std::string top_issuer;
  if (chain->cChain > 0 && chain->rgpChain[0]->cElement > 0) {
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    // The last element is the highest certificate the engine reached: the root of a complete
    // chain, or the last one found when an issuer is missing.
    PCCERT_CONTEXT top = simple->rgpElement[simple->cElement - 1]->pCertContext;
    PCCERT_CONTEXT found =
        certificates().find_certificate(store_, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, top, nullptr);
    ends_at_root = found != nullptr;
    if (found != nullptr) certificates().free_certificate(found);
    // What the chain ends at is what no root vouches for.
    if (!ends_at_root) top_issuer = issuer_text(top);
  }
  // `top` belongs to the chain, so its issuer had to be copied out as text before this call.
  certificates().free_chain(chain);
  if (!checked) return CertificateRefusal{"the certificate policy could not be checked", {}};
  // A policy error is reported ahead of a missing root, but still carries the unknown issuer if
  // the chain ended outside the store.
  if (status.dwError != 0) {
    return CertificateRefusal{"the server's certificate was refused (error " + hex(status.dwError) + ")",
                              top_issuer};
  }
  if (!ends_at_root) return CertificateRefusal{"the server's certificate does not chain to a built-in root", top_issuer};
  return std::nullopt;
}

}  // namespace velto::platform
