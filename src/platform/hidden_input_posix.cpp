#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/hidden_input.h"
#include "text/line_editor.h"

namespace velto::platform {

namespace {

enum class ByteRead { byte, end_of_input, failed };

// The controlling terminal in a mode where every key arrives as a byte and
// nothing is echoed; the saved modes come back on every way out.
class HiddenTerminal {
 public:
  HiddenTerminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~HiddenTerminal() {
    restore();
    if (fd_ >= 0) ::close(fd_);
  }
  HiddenTerminal(const HiddenTerminal&) = delete;
  HiddenTerminal& operator=(const HiddenTerminal&) = delete;

  bool hide_input() {
    if (fd_ < 0 || ::tcgetattr(fd_, &saved_) != 0) return false;
    termios hidden = saved_;
    // Without ISIG, Ctrl+C arrives as a byte too, so the modes can be put
    // back before the interrupt takes its course. Output processing stays,
    // so a line feed still returns the cursor.
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    hidden.c_iflag &= ~static_cast<tcflag_t>(IXON);
    hidden.c_cc[VMIN] = 1;
    hidden.c_cc[VTIME] = 0;
    // TCSANOW rather than TCSAFLUSH: a token pasted a moment early is kept.
    if (!set_modes(hidden)) {
      set_modes(saved_);
      return false;
    }
    changed_ = true;
    return true;
  }

  void restore() {
    if (changed_) set_modes(saved_);
    changed_ = false;
  }

  // One byte at a time, so nothing after the line break is taken away from
  // whoever reads the terminal next.
  ByteRead read_byte(std::uint8_t& byte) {
    for (;;) {
      ssize_t count = ::read(fd_, &byte, 1);
      if (count == 1) return ByteRead::byte;
      if (count == 0) return ByteRead::end_of_input;
      if (errno != EINTR) return ByteRead::failed;
    }
  }

  void write_line_feed() {
    while (::write(fd_, "\n", 1) < 0 && errno == EINTR) {
    }
  }

 private:
  bool set_modes(const termios& modes) {
    for (;;) {
      if (::tcsetattr(fd_, TCSANOW, &modes) == 0) return true;
      if (errno != EINTR) return false;
    }
  }

  int fd_;
  termios saved_{};
  bool changed_ = false;
};

}  // namespace

std::optional<std::string> read_hidden_line() {
  text::LineState state = text::LineState::reading;
  text::LineEditor editor;
  {
    HiddenTerminal terminal;
    if (!terminal.hide_input()) return std::nullopt;
    while (state == text::LineState::reading) {
      std::uint8_t byte = 0;
      ByteRead read = terminal.read_byte(byte);
      if (read == ByteRead::failed) return std::nullopt;
      if (read == ByteRead::end_of_input) {
        state = editor.end_of_input();
        break;
      }
      state = editor.feed_utf8_byte(byte);
      if (state == text::LineState::complete || state == text::LineState::interrupted) {
        terminal.write_line_feed();
      }
    }
  }  // the terminal is back in its own modes from here on

  switch (state) {
    case text::LineState::complete:
      return editor.text();
    case text::LineState::interrupted:
      // The key was read as a byte, so deliver its interrupt now. The
      // disposition is left as inherited: a parent that chose to ignore
      // interrupts gets a failed read instead of a dead process.
      std::raise(SIGINT);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace velto::platform
