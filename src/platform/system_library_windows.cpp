/*
 * Opens system DLLs and looks up their functions at run time, turning a failure into text made of
 * the system's message and the error number.
 */
#include "platform/system_library_windows.h"

#include "platform/system_message_windows.h"

namespace velto::platform {

namespace {

// With no system text, the number stands alone, as in "(os error 126)".
std::string described(DWORD code) {
  std::string text = system_message(code);
  std::string number = "(os error " + std::to_string(code) + ")";
  return text.empty() ? number : text + " " + number;
}

}  // namespace

HMODULE open_system_library(const wchar_t* name, std::string& error) {
  HMODULE library = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // `error` is written only on failure, so a successful call leaves its old content.
  if (library == nullptr) error = described(::GetLastError());
  return library;
}

FARPROC find_function(HMODULE library, const char* name, std::string& error) {
  FARPROC found = ::GetProcAddress(library, name);
  if (found == nullptr) error = std::string("it has no function ") + name + ": " + described(::GetLastError());
  return found;
}

}  // namespace velto::platform
