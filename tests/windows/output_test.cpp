// Standard output on Windows: bytes unchanged when redirected, characters
// on a console, and a reader that went away ends the run quietly.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/output.h"

namespace velto::platform {
namespace {

// Reads until ReadFile fails or delivers no bytes. On a pipe that comes once every handle to its
// write end is closed, so callers close their own copy first; with one still open the loop would
// wait forever. The handle stays open for the caller to close.
std::string read_all(HANDLE handle) {
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(handle, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  return text;
}

// Points the process's standard output elsewhere for the test's length.
class StandardOutput {
 public:
  explicit StandardOutput(HANDLE handle) : saved_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
    // Flushed before the swap so that text still waiting goes to the old handle and not into the
    // one under test.
    flush_stdout();
    ::SetStdHandle(STD_OUTPUT_HANDLE, handle);
  }
  // Only puts the old handle back and does not flush, so a test calls flush_stdout() before the
  // object goes out of scope.
  ~StandardOutput() { ::SetStdHandle(STD_OUTPUT_HANDLE, saved_); }
  // A copy would restore the handle a second time, perhaps in the middle of another redirection.
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

 private:
  HANDLE saved_;
};

TEST(RedirectedOutput, KeepsTheBytesAsWritten) {
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(::CreatePipe(&read_end, &write_end, nullptr, 0));
  // Nothing reads the pipe until this thread has finished writing, so the text has to fit the
  // pipe's buffer; a much longer one would block the write.
  const std::string text = "line one\nCaf\xC3\xA9 \xF0\x9F\x98\x80\n\x1b[1mbold\x1b[0m\n";
  {
    StandardOutput redirected(write_end);
    EXPECT_FALSE(is_terminal(Stream::standard_output));
    write_stdout(text);
    flush_stdout();
  }
  ::CloseHandle(write_end);
  EXPECT_EQ(read_all(read_end), text);  // no "\r\n", no code page
  ::CloseHandle(read_end);
}

// A console shows the UTF-8 text as its characters.
TEST(ConsoleOutput, ShowsCharacters) {
  if (::GetConsoleWindow() == nullptr && !::AllocConsole()) GTEST_SKIP() << "no console can be made here";
  HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  CONSOLE_SCREEN_BUFFER_INFO before{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(console, &before));
  // The text written below opens with a line feed, so its characters start in column 0 of the row
  // under the cursor: with the cursor in row 4, they are looked for in row 5.
  COORD start{0, static_cast<SHORT>(before.dwCursorPosition.Y + 1)};
  {
    StandardOutput on_console(console);
    write_stdout("\nCaf\xC3\xA9 \xE2\x82\xAC\n");
    flush_stdout();
  }
  // Six cells for the six characters of "Café €". The array has no room for a terminator, so the
  // comparison takes its length from `read`.
  wchar_t shown[6] = {};
  DWORD read = 0;
  ASSERT_TRUE(::ReadConsoleOutputCharacterW(console, shown, 6, start, &read));
  EXPECT_EQ(std::wstring(shown, read), L"Caf\u00e9 \u20ac");
  ::CloseHandle(console);
}

// velto.exe beside the test programs' folder, as the build lays it out.
std::filesystem::path velto_exe() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  // The first parent_path() drops the file name and the next two climb two folders:
  // C:\b\tests\windows\t.exe gives C:\b\velto.exe.
  return std::filesystem::path(path).parent_path().parent_path().parent_path() / "velto.exe";
}

struct VeltoRun {
  DWORD status = 0;
  std::string out, err;
};

// Runs velto.exe with `arguments`; its standard output is a pipe whose read
// end is closed first when `close_reader` is set.
VeltoRun run_velto(const std::wstring& arguments, bool close_reader) {
  // The child needs the write ends, so both pipes are made inheritable and the read ends are then
  // taken out again; a read end held by the child would keep its pipe unbroken after this process
  // closed its own.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  EXPECT_TRUE(::CreatePipe(&out_read, &out_write, &inherit, 0));
  EXPECT_TRUE(::CreatePipe(&err_read, &err_write, &inherit, 0));
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  if (close_reader) {
    ::CloseHandle(out_read);
    // Null marks that there is no output to read or handle to close further down.
    out_read = nullptr;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  // The path is quoted because it may hold spaces. CreateProcessW may write into the command line,
  // so it gets the string's own buffer and not a constant.
  std::wstring command = L"\"" + velto_exe().wstring() + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  VeltoRun run;
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    // An ASSERT macro cannot be used in a function that returns a value. The status stays 0 here,
    // so it is this recorded failure that shows the run never started.
    ADD_FAILURE() << "velto.exe could not be started";
    return run;
  }
  ::CloseHandle(out_write);
  ::CloseHandle(err_write);
  // Both pipes are drained before the wait: a child blocked on a full pipe would never exit.
  if (out_read != nullptr) run.out = read_all(out_read);
  run.err = read_all(err_read);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::GetExitCodeProcess(process.hProcess, &run.status);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  if (out_read != nullptr) ::CloseHandle(out_read);
  ::CloseHandle(err_read);
  return run;
}

TEST(VeltoOutput, RedirectedHelpHasPlainLineFeeds) {
  VeltoRun run = run_velto(L"--version", false);
  EXPECT_EQ(run.status, 0u);
  // Comparing the whole output also catches a "\r\n" ending.
  EXPECT_EQ(run.out, "velto " VELTO_VERSION "\n");
  VeltoRun help = run_velto(L"--help", false);
  EXPECT_EQ(help.out.find('\r'), std::string::npos);
  EXPECT_EQ(help.out.find('\x1b'), std::string::npos);  // not a terminal: no colour
}

TEST(VeltoOutput, ClosedOutputEndsTheRunQuietly) {
  VeltoRun run = run_velto(L"--help", true);
  // The pipe lost its reader before the child started, so writing the help text fails; the exit
  // status alone may tell of it, with nothing on standard error.
  EXPECT_EQ(run.status, 1u);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace velto::platform
