#pragma once

// The program under test: the native velto binary, or velto.exe run through
// wine when VELTO_TEST_WINE (the wine program) and VELTO_TEST_EXE (velto.exe)
// are set. Every way the two differ for a black-box test is answered here.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

// Which build of the program a run starts: the released one, or the test
// build whose polls wait 50 ms instead of 3 seconds (velto-short-polls), for
// the tests that only need a poll to happen. Under wine the short one is
// VELTO_TEST_SHORT_POLLS_EXE, or velto.exe itself when that is unset.
enum class ProgramBuild { release, short_polls };

// Whether the program under test is velto.exe under wine.
bool program_is_windows();

// Whether starting `program` starts wine, which then must run with address
// randomisation off: Debian's wine64 has no preloader, so with randomisation
// the kernel puts its heap anywhere within 1 GiB above the program, now and
// then over the page at 0x7ffe0000 that wine must map first, and wine ends
// at once with status 1, before velto.exe exists.
bool starts_wine(const std::string& program);

// Why the tests that read the Linux dynamic loader's trace (LD_DEBUG) of the
// libraries velto opened have nothing to read for velto.exe.
inline constexpr const char* loader_trace_is_linux =
    "the trace of loaded libraries is the Linux dynamic loader's (LD_DEBUG); velto.exe loads DLLs";

// Why a command that waits without writing cannot notice under wine that its
// reader has gone.
inline constexpr const char* silent_reader_gone_unseen_under_wine =
    "wine reports a write of no bytes to a pipe whose reader has gone as done, so a command that waits "
    "without writing cannot see the reader go";

// The name the program shows in its usage lines when started normally.
std::string program_usage_name();

// `text` with each usage line's program name ("Usage: velto ...") the one
// the program under test shows.
std::string with_usage_name(std::string text);

// Whether what a terminal received from the program holds a style (colour,
// bold, ...). Wine's console adds sequences of its own to a terminal's text
// (the cursor hidden and shown, the line's end cleared): only a style
// sequence there is the program's.
bool program_shows_styles(const std::string& terminal_text);

// The exit status of a run whose standard output's reader went away: the
// POSIX program is ended by SIGPIPE, velto.exe ends itself with status 1.
int program_reader_gone_status();

// Where the program keeps its configuration file for a run with `home`.
std::filesystem::path program_config_file(const std::filesystem::path& home);

// The folder, inside `home`, that the program writes nothing to unless it
// saves its configuration: empty before any run.
std::filesystem::path program_settings_root(const std::filesystem::path& home);

// How to start the program under test for one run whose home folder is
// `home`. Under wine the run gets a Windows user of its own whose profile
// folder is `home`, for as long as this object lives, so that runs side by
// side in one wine prefix never share a configuration file.
class ProgramRun {
 public:
  explicit ProgramRun(const std::filesystem::path& home, ProgramBuild build = ProgramBuild::release);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The program file to execute.
  const std::string& program() const { return program_; }

  // The argument list (argv[0] first) that starts velto with `arguments`;
  // `invoked_as` is the path the program is started by, which its usage
  // name follows (under wine: a link of that name to velto.exe).
  std::vector<std::string> argv(const std::vector<std::string>& arguments,
                                const std::optional<std::string>& invoked_as = std::nullopt) const;

  // The run's environment: `given`, plus what run_environment adds and what
  // wine needs to find its prefix and this run's user.
  std::map<std::string, std::string> environment(std::map<std::string, std::string> given) const;

  // The command that starts velto from a POSIX shell script, with the words
  // quoted for sh: the variables this run needs, then the program.
  std::string shell_command() const;

 private:
  std::filesystem::path home_;
  std::string program_;
  std::string exe_;                    // under wine: the velto.exe of the build
  std::string user_;                   // under wine: this run's user name
  std::filesystem::path profile_link_;  // under wine: the prefix's link to `home`
};

}  // namespace velto::test
