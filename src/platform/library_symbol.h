#pragma once

// Functions taken from a shared library at run time (POSIX only).

#include <dlfcn.h>

#include <string>

namespace velto::platform {

// Puts the function `name` of `library` (a dlopen handle, or null) in
// `slot`. False, with `slot` null, when there is none; then `error`, where
// given, says why.
template <typename Function>
bool take_symbol(void* library, const char* name, Function& slot, std::string* error = nullptr) {
  ::dlerror();
  void* symbol = library == nullptr ? nullptr : ::dlsym(library, name);
  slot = reinterpret_cast<Function>(symbol);
  if (symbol != nullptr) return true;
  if (error != nullptr) {
    const char* reason = library == nullptr ? nullptr : ::dlerror();
    *error = reason != nullptr ? reason : std::string("missing function ") + name;
  }
  return false;
}

}  // namespace velto::platform
