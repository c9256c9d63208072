/*
 * Opens the two system DLLs and fills their function tables by name, all or nothing: the first DLL
 * or function that fails ends the load, with the DLL's name recorded beside the error.
 */
#include "platform/http_libraries_windows.h"

#include "platform/system_library_windows.h"

namespace velto::platform {

namespace {

// The leading && chains the entries after `true`, as in `true && take_function(library,
// "WinHttpOpen", f.open, error) && ...`, so the first failure skips the rest.
#define VELTO_TAKE_FUNCTION(symbol, member) &&take_function(library, #symbol, f.member, error)

bool take_winhttp(HMODULE library, WinHttpFunctions& f, std::string& error) {
  return true VELTO_WINHTTP_FUNCTIONS(VELTO_TAKE_FUNCTION);
}

bool take_certificates(HMODULE library, CertificateFunctions& f, std::string& error) {
  return true VELTO_CERTIFICATE_FUNCTIONS(VELTO_TAKE_FUNCTION);
}

#undef VELTO_TAKE_FUNCTION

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
  // Set only once both tables are full, since winhttp() and certificates() dereference it
  // unchecked.
  load.libraries = libraries;
  return load;
}

}  // namespace

const HttpLibrariesLoad& http_libraries() {
  // Runs once, on the first call; a failed load is kept too and not retried.
  static const HttpLibrariesLoad loaded = load_http_libraries();
  return loaded;
}

}  // namespace velto::platform
