#pragma once

#include <windows.h>

#include <string>

namespace velto::platform {

// A DLL of the system's folder, opened when a run first needs it, so that a
// run which does not (help, version, usage errors) never loads it nor what
// it loads in turn. Only the system's folder is searched, never the
// program's own or the current one. Returns nullptr and sets `error`, in the
// system's words, when it cannot be opened. It is never closed again.
HMODULE open_system_library(const wchar_t* name, std::string& error);

// Takes the function `name` of `library` into `slot`; false, with `error`
// set, when the library has no such function.
FARPROC find_function(HMODULE library, const char* name, std::string& error);

template <typename Function>
bool take_function(HMODULE library, const char* name, Function& slot, std::string& error) {
  FARPROC found = find_function(library, name, error);
  slot = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
  return found != nullptr;
}

}  // namespace velto::platform
