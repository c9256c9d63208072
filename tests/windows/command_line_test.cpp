// How the wide command line becomes the parser's words.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "platform/arguments.h"
#include "platform/command_line_split.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace velto::platform {
namespace {

struct CommandLine {
  const char* name;
  // The line is wide, not UTF-8, because some rows need lone surrogates in the input.
  std::wstring line;
  std::vector<std::string> words;
};

void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

class CommandLineWords : public testing::TestWithParam<CommandLine> {};

TEST_P(CommandLineWords, AreUtf8) { EXPECT_EQ(command_line_words(GetParam().line.c_str()), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineWords,
    testing::Values(
        CommandLine{"plain", L"velto status shop", {"velto", "status", "shop"}},
        CommandLine{"quoted_space", L"velto status \"my shop\"", {"velto", "status", "my shop"}},
        CommandLine{"non_ascii", L"velto status Caf\u00e9", {"velto", "status", "Caf\xC3\xA9"}},
        CommandLine{"astral_pair", L"velto status \xD83D\xDE00", {"velto", "status", "\xF0\x9F\x98\x80"}},
        // A lone surrogate keeps a form that no UTF-8 reader accepts.
        CommandLine{"lone_high_surrogate", L"velto status a\xD800z", {"velto", "status", "a\xED\xA0\x80z"}},
        CommandLine{"lone_low_surrogate", L"velto status \xDC00", {"velto", "status", "\xED\xB0\x80"}},
        CommandLine{"reversed_pair", L"velto \xDE00\xD83D", {"velto", "\xED\xB8\x80\xED\xA0\xBD"}}),
    [](const testing::TestParamInfo<CommandLine>& info) { return info.param.name; });

TEST(CommandLineWords, LoneSurrogateIsNoValidText) {
  std::vector<std::string> words = command_line_words(L"velto status a\xD800");
  // An ASSERT, since the next line reads words[2] and must not run with fewer words.
  ASSERT_EQ(words.size(), 3u);
  EXPECT_FALSE(text::is_valid_utf8(words[2]));
}

// An empty line still gives one word, the path of the running executable. The check depends on the
// test binary being called windows_tests.exe, so renaming the binary means changing it here too.
TEST(CommandLineWords, EmptyLineNamesTheProgramsFile) {
  std::vector<std::string> words = command_line_words(L"");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_TRUE(words[0].ends_with("windows_tests.exe")) << words[0];
}

// The shell's own splitter, loaded for the comparison only.
std::vector<std::u16string> split_by_the_shell(const std::u16string& line) {
  using Split = LPWSTR* (WINAPI*)(LPCWSTR, int*);
  // The lookup runs once, on the first call, and its result is kept for later rows. The module is
  // not freed, so the pointer stays valid. A missing library or function leaves it null, which the
  // check below turns into an exception.
  static const Split split = [] {
    HMODULE shell = ::LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (shell == nullptr) return Split{nullptr};
    // Some compilers warn about a direct cast between unlike function types; the step through
    // void* avoids that.
    return reinterpret_cast<Split>(reinterpret_cast<void*>(::GetProcAddress(shell, "CommandLineToArgvW")));
  }();
  if (split == nullptr) throw std::runtime_error("no CommandLineToArgvW");
  int count = 0;
  // On Windows wchar_t and char16_t are both 16 bits wide but distinct types, hence the casts here
  // and on the words.
  LPWSTR* argv = split(reinterpret_cast<const wchar_t*>(line.c_str()), &count);
  if (argv == nullptr) throw std::runtime_error("CommandLineToArgvW failed");
  std::vector<std::u16string> words;
  // The words are copied before the release below, which frees the pointer array and the strings
  // together, as they share one block.
  for (int i = 0; i < count; ++i) words.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  ::LocalFree(argv);
  return words;
}

class SplitLikeTheShell : public testing::TestWithParam<std::u16string> {};

TEST_P(SplitLikeTheShell, GivesTheSameWords) {
  EXPECT_EQ(split_command_line(GetParam()), split_by_the_shell(GetParam())) << text::utf8_from_utf16(GetParam());
}

// The shell's answer is the expected value, so no words are written out here. The rows dwell on
// quotes and backslashes: a backslash is special only in a run before a quote. In a\\\"b c the
// three backslashes and the quote give one backslash and a literal quote, so the words after velto
// are a\"b and c. The first word follows simpler rules, in which a backslash escapes nothing, so
// rows such as C:\a\"b c test it separately.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitLikeTheShell,
    testing::Values(u"velto", u"velto \t ", u"velto status shop", u"velto \t status\t\tshop  ", u" velto x",
                    uR"("C:\Program Files\velto.exe" --version)", uR"(C:\a\"b c)", uR"("C:\v x)", uR"("a b"c d)",
                    uR"(velto "" x)", uR"(velto a"b c"d)", uR"(velto "a b)", uR"(velto a\\b\c\)",
                    uR"(velto a\\"b c")", uR"(velto a\\\"b c)", uR"(velto \")", uR"(velto "C:\dir\\" x)",
                    uR"(velto "a""b" c)", uR"(velto a""b c)", uR"(velto """a b""")", uR"(velto """")",
                    uR"(velto """"" x)", uR"(velto "a"""b c)", uR"(velto \\\\"" x)", u"velto Caf\u00e9 a\xD800"));

struct Invocation {
  std::string path;
  std::string name;
};

void PrintTo(const Invocation& c, std::ostream* os) { *os << ::testing::PrintToString(c.path); }

class WindowsUsageName : public testing::TestWithParam<Invocation> {};

TEST_P(WindowsUsageName, IsTheLastPathComponent) {
  EXPECT_EQ(cli::usage_name_from({GetParam().path, "status"}), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowsUsageName,
                         testing::Values(Invocation{"velto", "velto"},
                                         Invocation{"Z:\\work\\build\\velto.exe", "velto.exe"},
                                         Invocation{"C:/Tools/velto.exe", "velto.exe"},
                                         Invocation{"..\\bin\\velto", "velto"},
                                         Invocation{"C:\\Tools\\", "Tools"},
                                         Invocation{"C:\\Tools\\v\xED\xA0\x80.exe", "velto"}));

}  // namespace
}  // namespace velto::platform
