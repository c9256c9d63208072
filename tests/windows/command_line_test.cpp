// How the wide command line becomes the parser's words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/usage.h"
#include "platform/arguments.h"
#include "platform/utf8.h"

namespace velto::platform {
namespace {

struct CommandLine {
  const char* name;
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
  ASSERT_EQ(words.size(), 3u);
  EXPECT_FALSE(is_valid_utf8(words[2]));
}

struct Invocation {
  std::string path;
  std::string name;
};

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
