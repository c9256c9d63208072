#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/out_of_memory.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/system_message_windows.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace velto::platform {

namespace {

constexpr std::size_t buffer_limit = 64 * 1024;

// Standard output's text not yet written.
std::string& pending_output() {
  static std::string pending;
  return pending;
}

HANDLE handle_of(Stream stream) {
  return ::GetStdHandle(stream == Stream::standard_output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// A reader that went away is no failure of ours: end without a word.
[[noreturn]] void end_quietly() { ::ExitProcess(1); }

// A pipe's closed reader shows as ERROR_NO_DATA, and as ERROR_PIPE_NOT_CONNECTED
// where the other end is a named pipe that was disconnected (wine reports
// every closed pipe so).
bool is_reader_gone(DWORD error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

// Hands `text` to `write` in chunks of at most `most` units until all is
// taken; a write that takes nothing is a fault, not a reason to spin.
template <typename Char, typename Write>
bool write_in_chunks(std::basic_string_view<Char> text, std::size_t most, Write write) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!write(text.data(), static_cast<DWORD>(std::min(text.size(), most)), &written)) return false;
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

// The bytes unchanged: no code-page conversion and no "\r\n" for "\n".
bool write_bytes(HANDLE handle, std::string_view text) {
  return write_in_chunks(text, std::size_t{1} << 30, [handle](const char* data, DWORD size, DWORD* written) {
    return ::WriteFile(handle, data, size, written, nullptr) != 0;
  });
}

// A console shows characters, not bytes: UTF-8 goes to it as UTF-16.
bool write_console(HANDLE handle, std::string_view text) {
  const std::u16string wide = text::utf16_from_utf8(text);
  return write_in_chunks(std::u16string_view(wide), 16 * 1024,
                         [handle](const char16_t* data, DWORD size, DWORD* written) {
                           return ::WriteConsoleW(handle, data, size, written, nullptr) != 0;
                         });
}

bool write_to(Stream stream, std::string_view text) {
  if (text.empty()) return true;
  HANDLE handle = handle_of(stream);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;  // no stream: nothing to show
  return is_console(handle) ? write_console(handle, text) : write_bytes(handle, text);
}

// Any other failure (a full disk, an I/O error) lost results, which the user
// must hear of.
[[noreturn]] void end_after_failed_output(DWORD error) {
  if (is_reader_gone(error)) end_quietly();
  std::string reason = system_message(error);
  if (reason.empty()) reason = "system error " + std::to_string(error);
  write_to(Stream::standard_error, "error: could not write to standard output: " + reason + "\n");
  ::ExitProcess(1);
}

// The length of `text` without a UTF-8 sequence cut off at its end, which
// must not reach a console before its last byte.
std::size_t complete_length(std::string_view text) {
  std::size_t end = text.size();
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) != 0x80) {
      std::optional<text::Utf8Lead> lead = text::utf8_lead(byte);
      if (lead && static_cast<std::size_t>(lead->continuations) >= back) end = text.size() - back;
      break;
    }
  }
  return end;
}

void flush_pending(bool whole) {
  std::string& pending = pending_output();
  std::size_t length = whole ? pending.size() : complete_length(pending);
  if (!write_to(Stream::standard_output, std::string_view(pending).substr(0, length))) {
    end_after_failed_output(::GetLastError());
  }
  pending.erase(0, length);
}

}  // namespace

void prepare_process() { end_failed_allocations_cleanly(); }

void write_stdout(std::string_view text) {
  std::string& pending = pending_output();
  pending.append(text);
  if (pending.size() >= buffer_limit) flush_pending(false);
}

void write_stderr(std::string_view text) { write_to(Stream::standard_error, text); }

void flush_stdout() { flush_pending(true); }

void end_if_reader_gone() {
  HANDLE handle = handle_of(Stream::standard_output);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_PIPE) return;
  // Writing nothing to a pipe whose reader has closed fails all the same.
  DWORD written = 0;
  if (!::WriteFile(handle, "", 0, &written, nullptr) && is_reader_gone(::GetLastError())) end_quietly();
}

// A console counts as a terminal when it shows escape sequences as styles;
// asking switches that on where the console has it. An older console, which
// would print the sequences as text, is no terminal for colour.
bool is_terminal(Stream stream) {
  HANDLE handle = handle_of(stream);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return false;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// Also a console without escape sequences: a line feed or a backspace
// still acts there.
bool is_interactive(Stream stream) { return is_console(handle_of(stream)); }

void exit_process(int status) {
  flush_stdout();
  ::ExitProcess(static_cast<UINT>(status));
}

}  // namespace velto::platform
