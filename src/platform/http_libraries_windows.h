#pragma once

#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <optional>
#include <string>

namespace velto::platform {

// Each function of a library named once, as X(symbol, member): the list
// gives both the member that holds it and the name it is taken by.

// The WinHTTP functions the HTTP seam calls.
#define VELTO_WINHTTP_FUNCTIONS(X)                        \
  X(WinHttpOpen, open)                                    \
  X(WinHttpCloseHandle, close_handle)                     \
  X(WinHttpConnect, connect)                              \
  X(WinHttpOpenRequest, open_request)                     \
  X(WinHttpSetOption, set_option)                         \
  X(WinHttpQueryOption, query_option)                     \
  X(WinHttpSetTimeouts, set_timeouts)                     \
  X(WinHttpSetStatusCallback, set_status_callback)        \
  X(WinHttpSendRequest, send_request)                     \
  X(WinHttpReceiveResponse, receive_response)             \
  X(WinHttpQueryHeaders, query_headers)                   \
  X(WinHttpQueryDataAvailable, query_data_available)      \
  X(WinHttpReadData, read_data)

// The certificate functions that check a server against the built-in roots.
#define VELTO_CERTIFICATE_FUNCTIONS(X)                          \
  X(CertOpenStore, open_store)                                  \
  X(CertCloseStore, close_store)                                \
  X(CertAddEncodedCertificateToStore, add_encoded_certificate)  \
  X(CertFindCertificateInStore, find_certificate)               \
  X(CertFreeCertificateContext, free_certificate)               \
  X(CertCreateCertificateChainEngine, create_chain_engine)      \
  X(CertFreeCertificateChainEngine, free_chain_engine)          \
  X(CertGetCertificateChain, get_chain)                         \
  X(CertFreeCertificateChain, free_chain)                       \
  X(CertVerifyCertificateChainPolicy, verify_chain_policy)      \
  X(CertNameToStrW, name_to_text)                               \
  X(CryptStringToBinaryA, string_to_binary)

#define VELTO_FUNCTION_MEMBER(symbol, member) decltype(&::symbol) member;

struct WinHttpFunctions {
  VELTO_WINHTTP_FUNCTIONS(VELTO_FUNCTION_MEMBER)
};

struct CertificateFunctions {
  VELTO_CERTIFICATE_FUNCTIONS(VELTO_FUNCTION_MEMBER)
};

#undef VELTO_FUNCTION_MEMBER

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
