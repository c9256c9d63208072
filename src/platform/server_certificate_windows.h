#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <memory>
#include <optional>
#include <string>

namespace velto::platform {

struct CertificateRefusal {
  std::string why;
  // The issuer of the chain's last certificate when no root vouches for
  // it ("CN=…, O=…"); empty otherwise.
  std::string unknown_issuer;
};

// A chain engine that trusts the given roots and nothing else: not the
// system's stores, and no certificate fetched from the network.
class TrustedRoots {
 public:
  // The built-in public roots, made once for the process.
  static const TrustedRoots* built_in();
  // Roots from PEM text (tests only); nullptr when none can be read.
  static std::unique_ptr<TrustedRoots> from_pem(const std::string& pem);

  ~TrustedRoots();
  TrustedRoots(const TrustedRoots&) = delete;
  TrustedRoots& operator=(const TrustedRoots&) = delete;

  // Nullopt when `certificate`, with the intermediates the server sent,
  // chains to one of the roots and is valid for `host` now; otherwise why not.
  std::optional<CertificateRefusal> refusal(PCCERT_CONTEXT certificate, const std::wstring& host) const;

 private:
  explicit TrustedRoots(HCERTSTORE store);

  HCERTSTORE store_ = nullptr;
  HCERTCHAINENGINE engine_ = nullptr;
};

}  // namespace velto::platform
