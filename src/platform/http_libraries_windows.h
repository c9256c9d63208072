#pragma once

#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <optional>
#include <string>

namespace velto::platform {

// The WinHTTP functions the HTTP seam calls.
struct WinHttpFunctions {
  decltype(&::WinHttpOpen) open;
  decltype(&::WinHttpCloseHandle) close_handle;
  decltype(&::WinHttpConnect) connect;
  decltype(&::WinHttpOpenRequest) open_request;
  decltype(&::WinHttpCrackUrl) crack_url;
  decltype(&::WinHttpSetOption) set_option;
  decltype(&::WinHttpQueryOption) query_option;
  decltype(&::WinHttpSetTimeouts) set_timeouts;
  decltype(&::WinHttpSetStatusCallback) set_status_callback;
  decltype(&::WinHttpSendRequest) send_request;
  decltype(&::WinHttpReceiveResponse) receive_response;
  decltype(&::WinHttpQueryHeaders) query_headers;
  decltype(&::WinHttpQueryDataAvailable) query_data_available;
  decltype(&::WinHttpReadData) read_data;
};

// The certificate functions that check a server against the built-in roots.
struct CertificateFunctions {
  decltype(&::CertOpenStore) open_store;
  decltype(&::CertCloseStore) close_store;
  decltype(&::CertAddEncodedCertificateToStore) add_encoded_certificate;
  decltype(&::CertFindCertificateInStore) find_certificate;
  decltype(&::CertFreeCertificateContext) free_certificate;
  decltype(&::CertCreateCertificateChainEngine) create_chain_engine;
  decltype(&::CertFreeCertificateChainEngine) free_chain_engine;
  decltype(&::CertGetCertificateChain) get_chain;
  decltype(&::CertFreeCertificateChain) free_chain;
  decltype(&::CertVerifyCertificateChainPolicy) verify_chain_policy;
  decltype(&::CryptStringToBinaryA) string_to_binary;
};

struct HttpLibraries {
  WinHttpFunctions winhttp;
  CertificateFunctions certificates;
};

struct HttpLibrariesLoad {
  std::optional<HttpLibraries> libraries;  // absent when they cannot be used
  std::string library;                     // which one could not, by its file name
  std::string error;                       // why not, in the system's words
};

// WinHTTP and the certificate library, opened on the first request: a run
// that reaches no server loads neither.
const HttpLibrariesLoad& http_libraries();

// Once http_libraries() has loaded them.
inline const WinHttpFunctions& winhttp() { return http_libraries().libraries->winhttp; }
inline const CertificateFunctions& certificates() { return http_libraries().libraries->certificates; }

}  // namespace velto::platform
