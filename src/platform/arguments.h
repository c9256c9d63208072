#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velto::platform {

// The process's argument list as UTF-8 words, the invocation path first.
// Words that are not valid Unicode stay invalid (see utf16.h), for the
// parser to refuse.
std::vector<std::string> process_arguments(int argc, char** argv);

// The characters that end a folder's name in the invocation path.
#if defined(_WIN32)
inline constexpr std::string_view path_separators = "\\/";
#else
inline constexpr std::string_view path_separators = "/";
#endif

#if defined(_WIN32)
// The words of a Windows command line, split by the system's rules.
std::vector<std::string> command_line_words(const wchar_t* command_line);
#endif

}  // namespace velto::platform
