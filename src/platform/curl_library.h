#pragma once

#include <optional>
#include <string>

#include <curl/curl.h>

#include "platform/curl_abilities.h"

namespace velto::platform {

// The libcurl functions the HTTP seam calls. The library is opened at run
// time on the first request, so that commands which never reach the network
// (help, version, usage errors, logout) do not pay for loading it.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  curl_version_info_data* (*version_info)(CURLversion stamp);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* handle);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* handle);
  CURLSH* (*share_init)();
  CURLSHcode (*share_setopt)(CURLSH* share, CURLSHoption option, ...);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
  CurlAbilities abilities;  // of the release found
};

inline constexpr const char* curl_library_name = "libcurl.so.4";

struct CurlLoad {
  std::optional<CurlLibrary> library;  // absent when it cannot be used
  std::string error;                   // why not, in the loader's own words
};

// Opens `soname`, takes its functions, checks that it is new enough, can
// speak TLS and can be kept to the built-in roots, and initialises it. The library is never closed again.
CurlLoad load_curl_library(const char* soname);

// The process's libcurl, loaded on the first call.
const CurlLoad& curl_library();

}  // namespace velto::platform
