#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/hidden_input.h"
#include "text/line_editor.h"
#include "text/utf8.h"

namespace velto::platform {

namespace {

HANDLE open_console(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The console and its modes as found, shared with the handler of console
// events, which runs on a thread of its own; the lock keeps the two from
// putting the modes back at once or after the handles are closed.
struct HeldConsole {
  SRWLOCK lock = SRWLOCK_INIT;
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD saved_input = 0;
  DWORD saved_output = 0;
  bool hidden = false;  // whether the input mode is the prompt's
};

HeldConsole held;

void give_modes_back() {
  ::AcquireSRWLockExclusive(&held.lock);
  if (held.hidden) {
    ::SetConsoleMode(held.input, held.saved_input);
    ::SetConsoleMode(held.output, held.saved_output);
    held.hidden = false;
  }
  ::ReleaseSRWLockExclusive(&held.lock);
}

// Ctrl+C, Ctrl+Break or the console window closed while the prompt holds the
// console: the modes go back first, then the system's own handling ends the
// process as before.
BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) give_modes_back();
  return FALSE;
}

// The process's own console, read key by key with nothing echoed; both
// handles and both saved modes are given back on every way out.
class HiddenConsole {
 public:
  HiddenConsole() {
    held.input = open_console(L"CONIN$");
    held.output = open_console(L"CONOUT$");
  }
  ~HiddenConsole() {
    restore();
    if (handler_added_) ::SetConsoleCtrlHandler(on_console_event, FALSE);
    if (held.input != INVALID_HANDLE_VALUE) ::CloseHandle(held.input);
    if (held.output != INVALID_HANDLE_VALUE) ::CloseHandle(held.output);
    held.input = held.output = INVALID_HANDLE_VALUE;
  }
  HiddenConsole(const HiddenConsole&) = delete;
  HiddenConsole& operator=(const HiddenConsole&) = delete;

  bool hide_input() {
    if (held.input == INVALID_HANDLE_VALUE || held.output == INVALID_HANDLE_VALUE) return false;
    if (!::GetConsoleMode(held.input, &held.saved_input) || !::GetConsoleMode(held.output, &held.saved_output)) {
      return false;
    }
    handler_added_ = ::SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
    // Processed input alone: no echo and no line editing by the console,
    // while Ctrl+C still means an interrupt to the console's processes.
    ::AcquireSRWLockExclusive(&held.lock);
    held.hidden = true;
    const bool set = ::SetConsoleMode(held.input, ENABLE_PROCESSED_INPUT) != 0;
    ::ReleaseSRWLockExclusive(&held.lock);
    return set;
  }

  void restore() { give_modes_back(); }

  // What was typed or pasted after the line is not left for the next program.
  void discard_typeahead() { ::FlushConsoleInputBuffer(held.input); }

  enum class UnitRead { unit, end_of_input, failed };

  UnitRead read_unit(wchar_t& unit) {
    DWORD count = 0;
    if (!::ReadConsoleW(held.input, &unit, 1, &count, nullptr)) return UnitRead::failed;
    return count == 1 ? UnitRead::unit : UnitRead::end_of_input;
  }

  void write_line_feed() {
    DWORD written = 0;
    ::WriteConsoleW(held.output, L"\n", 1, &written, nullptr);
  }

 private:
  bool handler_added_ = false;
};

// Joins UTF-16 surrogate pairs; an unpaired half becomes U+FFFD.
class Utf16Decoder {
 public:
  struct Output {
    char32_t characters[2] = {};
    int count = 0;
  };

  Output feed(wchar_t unit) {
    Output output;
    const char32_t u = static_cast<char32_t>(unit);
    if (high_ != 0) {
      char32_t high = high_;
      high_ = 0;
      if (u >= 0xDC00 && u <= 0xDFFF) {
        output.characters[output.count++] = 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00);
        return output;
      }
      output.characters[output.count++] = text::replacement_character;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      high_ = u;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      output.characters[output.count++] = text::replacement_character;
    } else {
      output.characters[output.count++] = u;
    }
    return output;
  }

  bool has_pending() const { return high_ != 0; }

 private:
  char32_t high_ = 0;
};

}  // namespace

std::optional<std::string> read_hidden_line() {
  text::LineState state = text::LineState::reading;
  text::LineEditor editor;
  {
    HiddenConsole console;
    if (!console.hide_input()) return std::nullopt;
    Utf16Decoder decoder;
    while (state == text::LineState::reading) {
      wchar_t unit = 0;
      HiddenConsole::UnitRead read = console.read_unit(unit);
      if (read == HiddenConsole::UnitRead::failed) return std::nullopt;
      if (read == HiddenConsole::UnitRead::end_of_input) {
        if (decoder.has_pending()) editor.feed(text::replacement_character);
        state = editor.end_of_input();
        break;
      }
      Utf16Decoder::Output decoded = decoder.feed(unit);
      for (int i = 0; i < decoded.count && state == text::LineState::reading; ++i) {
        state = editor.feed(decoded.characters[i]);
      }
      if (state != text::LineState::reading) console.discard_typeahead();
      if (state == text::LineState::complete || state == text::LineState::interrupted) {
        console.write_line_feed();
      }
      if (state == text::LineState::interrupted) {
        // The modes must be back before the interrupt ends the process.
        console.restore();
        ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      }
    }
  }

  if (state == text::LineState::complete) return editor.text();
  return std::nullopt;
}

}  // namespace velto::platform
