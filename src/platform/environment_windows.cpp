#include <windows.h>

#include <string>

#include "platform/environment.h"
#include "text/utf16.h"

namespace velto::platform {

std::optional<std::string> environment_variable(const char* name) {
  std::u16string wide_name = text::utf16_from_utf8(name);
  auto* wide = reinterpret_cast<const wchar_t*>(wide_name.c_str());
  std::u16string value;
  // The value may change between the two calls; the size is asked again then.
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    DWORD needed = ::GetEnvironmentVariableW(wide, nullptr, 0);
    if (needed == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();  // set but empty
    }
    value.assign(needed, u'\0');
    DWORD length = ::GetEnvironmentVariableW(wide, reinterpret_cast<wchar_t*>(value.data()), needed);
    if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (length < needed) {
      value.resize(length);
      break;
    }
  }
  // A value that is not valid Unicode counts as not set.
  if (!text::is_valid_utf16(value)) return std::nullopt;
  return text::utf8_from_utf16(value);
}

bool environment_names_ignore_case() { return true; }

}  // namespace velto::platform
