#include "platform/http_libraries_windows.h"

#include "platform/system_library_windows.h"

namespace velto::platform {

namespace {

bool take_winhttp(HMODULE library, WinHttpFunctions& f, std::string& error) {
  return take_function(library, "WinHttpOpen", f.open, error) &&
         take_function(library, "WinHttpCloseHandle", f.close_handle, error) &&
         take_function(library, "WinHttpConnect", f.connect, error) &&
         take_function(library, "WinHttpOpenRequest", f.open_request, error) &&
         take_function(library, "WinHttpCrackUrl", f.crack_url, error) &&
         take_function(library, "WinHttpSetOption", f.set_option, error) &&
         take_function(library, "WinHttpQueryOption", f.query_option, error) &&
         take_function(library, "WinHttpSetTimeouts", f.set_timeouts, error) &&
         take_function(library, "WinHttpSetStatusCallback", f.set_status_callback, error) &&
         take_function(library, "WinHttpSendRequest", f.send_request, error) &&
         take_function(library, "WinHttpReceiveResponse", f.receive_response, error) &&
         take_function(library, "WinHttpQueryHeaders", f.query_headers, error) &&
         take_function(library, "WinHttpQueryDataAvailable", f.query_data_available, error) &&
         take_function(library, "WinHttpReadData", f.read_data, error);
}

bool take_certificates(HMODULE library, CertificateFunctions& f, std::string& error) {
  return take_function(library, "CertOpenStore", f.open_store, error) &&
         take_function(library, "CertCloseStore", f.close_store, error) &&
         take_function(library, "CertAddEncodedCertificateToStore", f.add_encoded_certificate, error) &&
         take_function(library, "CertFindCertificateInStore", f.find_certificate, error) &&
         take_function(library, "CertFreeCertificateContext", f.free_certificate, error) &&
         take_function(library, "CertCreateCertificateChainEngine", f.create_chain_engine, error) &&
         take_function(library, "CertFreeCertificateChainEngine", f.free_chain_engine, error) &&
         take_function(library, "CertGetCertificateChain", f.get_chain, error) &&
         take_function(library, "CertFreeCertificateChain", f.free_chain, error) &&
         take_function(library, "CertVerifyCertificateChainPolicy", f.verify_chain_policy, error) &&
         take_function(library, "CryptStringToBinaryA", f.string_to_binary, error);
}

HttpLibrariesLoad load_http_libraries() {
  HttpLibrariesLoad load;
  HttpLibraries libraries{};
  HMODULE winhttp = open_system_library(L"winhttp.dll", load.error);
  if (winhttp == nullptr || !take_winhttp(winhttp, libraries.winhttp, load.error)) {
    load.library = "winhttp.dll";
    return load;
  }
  HMODULE crypt = open_system_library(L"crypt32.dll", load.error);
  if (crypt == nullptr || !take_certificates(crypt, libraries.certificates, load.error)) {
    load.library = "crypt32.dll";
    return load;
  }
  load.libraries = libraries;
  return load;
}

}  // namespace

const HttpLibrariesLoad& http_libraries() {
  static const HttpLibrariesLoad loaded = load_http_libraries();
  return loaded;
}

}  // namespace velto::platform
