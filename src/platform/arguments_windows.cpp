#include <windows.h>
#include <shellapi.h>

#include "platform/arguments.h"
#include "platform/utf16.h"

namespace velto::platform {

std::vector<std::string> command_line_words(const wchar_t* command_line) {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** split = ::CommandLineToArgvW(command_line, &count);
  if (split == nullptr) return words;
  for (int i = 0; i < count; ++i) {
    words.push_back(utf8_from_utf16(reinterpret_cast<const char16_t*>(split[i])));
  }
  ::LocalFree(split);
  return words;
}

// The C runtime's argv holds the words in the ANSI code page, which loses
// every character outside it: the wide command line is read instead.
std::vector<std::string> process_arguments(int, char**) { return command_line_words(::GetCommandLineW()); }

}  // namespace velto::platform
