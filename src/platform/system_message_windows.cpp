/*
 * Fetches the text Windows has for an error code, converts it to UTF-8 and trims its end.
 */
#include "platform/system_message_windows.h"

#include <string_view>

#include "text/utf16.h"

namespace velto::platform {

std::string system_message(DWORD code, HMODULE module) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, so it is released with LocalFree. Ignoring inserts leaves
  // placeholders such as %1 as they are, since no arguments are passed to fill them.
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                      (module != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : 0);
  const DWORD length =
      ::FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  // The buffer stays null when no message was found, and the result is then empty.
  if (buffer != nullptr) {
    text = text::utf8_from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length));
    ::LocalFree(buffer);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace velto::platform
