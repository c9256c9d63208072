#include <windows.h>

#include "platform/arguments.h"
#include "platform/command_line_split.h"
#include "text/utf16.h"

namespace velto::platform {

namespace {

// The path of the program's own file, as the system names it for a run
// started with an empty command line.
std::u16string own_file_name() {
  std::u16string name(MAX_PATH, u'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(name.data()),
                                        static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace

// Split here rather than by the shell's library, which would load the
// shell and COM into every run.
std::vector<std::string> command_line_words(const wchar_t* command_line) {
  std::u16string_view line(reinterpret_cast<const char16_t*>(command_line));
  std::vector<std::u16string> split = split_command_line(line);
  if (split.empty()) split.push_back(own_file_name());
  std::vector<std::string> words;
  words.reserve(split.size());
  for (const std::u16string& word : split) words.push_back(text::utf8_from_utf16(word));
  return words;
}

// The C runtime's argv holds the words in the ANSI code page, which loses
// every character outside it: the wide command line is read instead.
std::vector<std::string> process_arguments(int, char**) { return command_line_words(::GetCommandLineW()); }

}  // namespace velto::platform
