#include <dlfcn.h>

// Only types and constants come from the headers; the functions are looked up
// at run time, so the executable does not depend on the library at start-up.
#define U_SHOW_CPLUSPLUS_API 0
#include <unicode/ucasemap.h>
#include <unicode/uvernum.h>

#include "platform/unicode.h"

// The library's exported names carry its version ("ucasemap_open_72"); the
// header's renaming macros produce exactly those names.
#define VELTO_SYMBOL_TEXT(name) #name
#define VELTO_SYMBOL(name) VELTO_SYMBOL_TEXT(name)

namespace velto::platform {

namespace {

constexpr const char* library_name = "libicuuc.so." U_ICU_VERSION_SHORT;

struct CaseMapping {
  decltype(&ucasemap_open) open = nullptr;
  decltype(&ucasemap_utf8ToLower) utf8_to_lower = nullptr;
  UCaseMap* lower = nullptr;  // lives as long as the process
};

std::optional<CaseMapping> load_case_mapping() {
  // Lazy binding: only the few functions taken below are ever called.
  void* library = ::dlopen(library_name, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  CaseMapping mapping;
  mapping.open =
      reinterpret_cast<decltype(&ucasemap_open)>(::dlsym(library, VELTO_SYMBOL(ucasemap_open)));
  mapping.utf8_to_lower = reinterpret_cast<decltype(&ucasemap_utf8ToLower)>(
      ::dlsym(library, VELTO_SYMBOL(ucasemap_utf8ToLower)));
  if (mapping.open == nullptr || mapping.utf8_to_lower == nullptr) return std::nullopt;
  // The root locale "" gives the language-independent mappings; a null
  // locale would pick up the user's (Turkish dotless i, for instance).
  UErrorCode error = U_ZERO_ERROR;
  mapping.lower = mapping.open("", U_FOLD_CASE_DEFAULT, &error);
  if (U_FAILURE(error) || mapping.lower == nullptr) return std::nullopt;
  return mapping;
}

const std::optional<CaseMapping>& case_mapping() {
  static const std::optional<CaseMapping> mapping = load_case_mapping();
  return mapping;
}

}  // namespace

std::optional<std::string> to_lower(std::string_view utf8) {
  // Unicode lower case of ASCII text is ASCII lower case: the library is
  // loaded only for text that has other letters.
  if (is_ascii(utf8)) {
    std::string lowered(utf8);
    for (char& c : lowered) c = ascii_lower(c);
    return lowered;
  }
  const std::optional<CaseMapping>& mapping = case_mapping();
  if (!mapping) return std::nullopt;
  if (utf8.empty()) return std::string();
  // Lower-casing can lengthen a text (U+0130 becomes two characters), so
  // start with some room and retry once with the exact size if needed.
  std::string result(utf8.size() + utf8.size() / 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t length =
        mapping->utf8_to_lower(mapping->lower, result.data(), static_cast<int32_t>(result.size()),
                               utf8.data(), static_cast<int32_t>(utf8.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      result.resize(static_cast<size_t>(length));
      continue;
    }
    if (U_FAILURE(error)) return std::nullopt;
    result.resize(static_cast<size_t>(length));
    return result;
  }
  return std::nullopt;
}

std::string_view unicode_library_name() { return library_name; }

}  // namespace velto::platform
