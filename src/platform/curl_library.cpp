#include "platform/curl_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "platform/library_symbol.h"

namespace velto::platform {

namespace {

// The oldest release velto is built and tested for; older ones than 7.85
// get the bit-mask forms of the protocol lists, and older ones than 7.77
// the built-in roots through the TLS context.
constexpr unsigned oldest_usable_version = 0x074a00;  // 7.74.0

std::string version_text(unsigned number) {
  return std::to_string((number >> 16) & 0xff) + "." + std::to_string((number >> 8) & 0xff) + "." +
         std::to_string(number & 0xff);
}

bool take_functions(void* handle, CurlLibrary& library, std::string& error) {
  return take_symbol(handle, "curl_global_init", library.global_init, &error) &&
         take_symbol(handle, "curl_version_info", library.version_info, &error) &&
         take_symbol(handle, "curl_easy_init", library.easy_init, &error) &&
         take_symbol(handle, "curl_easy_setopt", library.easy_setopt, &error) &&
         take_symbol(handle, "curl_easy_perform", library.easy_perform, &error) &&
         take_symbol(handle, "curl_easy_getinfo", library.easy_getinfo, &error) &&
         take_symbol(handle, "curl_easy_cleanup", library.easy_cleanup, &error) &&
         take_symbol(handle, "curl_share_init", library.share_init, &error) &&
         take_symbol(handle, "curl_share_setopt", library.share_setopt, &error) &&
         take_symbol(handle, "curl_easy_strerror", library.easy_strerror, &error) &&
         take_symbol(handle, "curl_slist_append", library.slist_append, &error) &&
         take_symbol(handle, "curl_slist_free_all", library.slist_free_all, &error);
}

// Why the release found cannot serve velto, or nothing when it can; the
// abilities are filled in when it can.
std::optional<std::string> unusable(const char* soname, const curl_version_info_data* version,
                                    CurlAbilities& abilities) {
  if (version == nullptr) return std::string(soname) + ": no version information";
  if (version->version_num < oldest_usable_version) {
    return std::string(soname) + ": version " + version_text(version->version_num) + " is older than " +
           version_text(oldest_usable_version) + ", the oldest that velto can use";
  }
  if ((version->features & CURL_VERSION_SSL) == 0) return std::string(soname) + ": built without TLS support";
  abilities = curl_abilities(version->version_num, version->ssl_version != nullptr ? version->ssl_version : "");
  if (roots_by(abilities, false, abilities.tls != TlsLibrary::other) == RootsBy::none) {
    return std::string(soname) + ": version " + version_text(version->version_num) + " with " +
           (version->ssl_version != nullptr ? version->ssl_version : "its TLS library") +
           " cannot be kept to velto's own root certificates; it needs libcurl 7.77.0 or newer, or one built "
           "with OpenSSL";
  }
  return std::nullopt;
}

}  // namespace

CurlLoad load_curl_library(const char* soname) {
  CurlLoad load;
  // Lazy binding, as for a library linked at build time: resolving every
  // call of libcurl's dozen dependencies up front costs more than a request.
  void* handle = ::dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    load.error = reason != nullptr ? reason : std::string(soname) + ": cannot be opened";
    return load;
  }
  CurlLibrary library{};
  if (!take_functions(handle, library, load.error)) {
    ::dlclose(handle);
    return load;
  }
  if (std::optional<std::string> reason = unusable(soname, library.version_info(CURLVERSION_NOW), library.abilities)) {
    load.error = std::move(*reason);
    ::dlclose(handle);
    return load;
  }
  if (CURLcode code = library.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    load.error = std::string(soname) + ": initialisation failed: " + library.easy_strerror(code);
    return load;
  }
  load.library = library;
  return load;
}

const CurlLoad& curl_library() {
  static const CurlLoad loaded = load_curl_library(curl_library_name);
  return loaded;
}

}  // namespace velto::platform
