#pragma once

#include <windows.h>

#include <string>

namespace velto::platform {

// The system's text for an error code, as UTF-8 on one line (without the
// line break such texts end with); empty when there is none. `module` is a
// DLL whose own texts are searched first: WinHTTP's codes are not the
// system's.
std::string system_message(DWORD code, HMODULE module = nullptr);

}  // namespace velto::platform
