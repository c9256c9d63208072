#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velto::platform {

// The words of a Windows command line by the shell's splitting rules, the
// program's path first: it ends at the first space or tab, or, when the line
// starts with a quotation mark, at the next one, and backslashes in it are
// plain characters. After it, spaces and tabs outside quotation marks part
// the words; 2n backslashes before a quotation mark give n backslashes and the
// mark opens or closes a quoted part, 2n+1 give n backslashes and a literal
// mark; other backslashes are plain. Two marks inside a quoted part give a
// literal mark and close it, three marks in a row outside one give a literal
// mark. An empty line gives no words (the system then names the program's
// own file).
std::vector<std::u16string> split_command_line(std::u16string_view line);

}  // namespace velto::platform
