#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <iterator>

#include "platform/hidden_input.h"
#include "text/line_editor.h"

namespace velto::platform {

namespace {

enum class ByteRead { byte, end_of_input, failed };

// The signals whose default action ends the process. While the prompt holds
// the terminal, each of them first gives the terminal its modes back.
// SIGKILL cannot be caught; the faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL) are
// left to whoever handles them, as a sanitizer does.
constexpr int ending_signals[] = {
    SIGHUP,  SIGINT,  SIGQUIT,   SIGTRAP, SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGPOLL)
    SIGPOLL,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
};

// The signals that stop the process by default: the terminal gets its modes
// back while the process is stopped, and the input is hidden again when it
// continues in the foreground.
constexpr int stopping_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// What the signal handlers need of the held terminal. Set before they are
// installed and while the prompt's signals are blocked.
struct HeldTerminal {
  int fd = -1;
  termios found{};   // the modes as the prompt found them
  termios hidden{};  // the prompt's own
  volatile std::sig_atomic_t hidden_now = 0;  // whether `hidden` is what the terminal has
  sigset_t signals{};                          // every signal the prompt handles
};

HeldTerminal held;

// Each signal the prompt took over, with the action it had before.
struct TakenSignal {
  int number = 0;
  struct sigaction before {};
};

constexpr std::size_t most_taken =
    std::size(ending_signals) + std::size(stopping_signals) + 1
#if defined(SIGRTMIN)
    + 64
#endif
    ;

TakenSignal taken[most_taken];
std::size_t taken_count = 0;

void put_modes(const termios& modes) {
  while (::tcsetattr(held.fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

// Only async-signal-safe calls from here to the end of the handlers. The
// handlers run with all the prompt's signals blocked, and so may set the
// modes also from the background (a blocked SIGTTOU lets them).

void give_modes_back() {
  if (held.hidden_now == 0) return;
  put_modes(held.found);
  held.hidden_now = 0;
}

// The terminal as found, for the process that is ending or stopping. What
// was typed at the prompt and not yet read is the token's: it does not go
// to the shell.
void give_terminal_back() {
  if (held.hidden_now != 0) ::tcflush(held.fd, TCIFLUSH);
  give_modes_back();
}

// Lets `number` do what it does by default, once the terminal is as found:
// an ending signal ends the process here, a stopping one stops it here until
// it is continued. Returns `number`'s set, for the caller to block it again.
sigset_t act_by_default(int number) {
  give_terminal_back();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(number, &default_action, nullptr);
  ::raise(number);
  sigset_t just_this;
  ::sigemptyset(&just_this);
  ::sigaddset(&just_this, number);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);  // delivered here
  return just_this;
}

void on_ending_signal(int number) {
  const int saved_errno = errno;
  act_by_default(number);
  errno = saved_errno;
}

void on_stopping_signal(int number);

// The input hidden again, unless the process runs in the background, where
// the terminal is someone else's; reading it there stops the process again
// until it is brought back.
void hide_again_in_foreground() {
  if (::tcgetpgrp(held.fd) != ::getpgrp()) return;
  put_modes(held.hidden);
  held.hidden_now = 1;
}

void take_over(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = held.signals;
  ::sigaction(number, &action, nullptr);
}

// Stops the process as `number` would have, the terminal as found meanwhile.
void on_stopping_signal(int number) {
  const int saved_errno = errno;
  const sigset_t just_this = act_by_default(number);
  ::sigprocmask(SIG_BLOCK, &just_this, nullptr);
  take_over(number, on_stopping_signal);
  // Also where nothing stopped: the kernel drops the stop of a process
  // group that no shell could continue.
  hide_again_in_foreground();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  hide_again_in_foreground();
  errno = saved_errno;
}

// Whether `number` still has its default action; a signal that someone
// chose to ignore or handle is left as it is.
bool has_default_action(int number) {
  struct sigaction current {};
  return ::sigaction(number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_DFL;
}

template <typename Each>
void for_each_prompt_signal(Each each) {
  for (int number : ending_signals) each(number, on_ending_signal);
#if defined(SIGRTMIN)
  for (int number = SIGRTMIN; number <= SIGRTMAX && number - SIGRTMIN < 64; ++number) each(number, on_ending_signal);
#endif
  for (int number : stopping_signals) each(number, on_stopping_signal);
  each(SIGCONT, on_continue);
}

sigset_t prompt_signal_set() {
  sigset_t set;
  ::sigemptyset(&set);
  for_each_prompt_signal([&set](int number, void (*)(int)) { ::sigaddset(&set, number); });
  return set;
}

// Called with the prompt's signals blocked.
void take_over_signals() {
  held.signals = prompt_signal_set();
  taken_count = 0;
  for_each_prompt_signal([](int number, void (*handler)(int)) {
    // A continue is always wanted; the others only where they would end or stop.
    if (number != SIGCONT && !has_default_action(number)) return;
    TakenSignal& entry = taken[taken_count++];
    entry.number = number;
    ::sigaction(number, nullptr, &entry.before);
    take_over(number, handler);
  });
}

void give_signals_back() {
  for (std::size_t i = 0; i < taken_count; ++i) ::sigaction(taken[i].number, &taken[i].before, nullptr);
  taken_count = 0;
}

// Blocks the prompt's signals for as long as it lives, so that the modes
// and the handlers change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t all = prompt_signal_set();
    ::sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// The controlling terminal in a mode where every key arrives as a byte and
// nothing is echoed; the saved modes come back on every way out, also when
// a signal ends or stops the process meanwhile.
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
    termios found{};
    if (fd_ < 0 || ::tcgetattr(fd_, &found) != 0) return false;
    termios hidden = found;
    // Without ISIG, Ctrl+C arrives as a byte too, so the modes can be put
    // back before the interrupt takes its course. Output processing stays,
    // so a line feed still returns the cursor.
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    hidden.c_iflag &= ~static_cast<tcflag_t>(IXON);
    hidden.c_cc[VMIN] = 1;
    hidden.c_cc[VTIME] = 0;

    {
      SignalsHeld blocked;
      held.fd = fd_;
      held.found = found;
      held.hidden = hidden;
      take_over_signals();
    }
    // Marked first, so that a signal can never leave the modes hidden. Not
    // blocked: started in the background, velto stops here (SIGTTOU) until
    // it is brought forward, instead of hiding the input of the shell.
    held.hidden_now = 1;
    // TCSANOW rather than TCSAFLUSH: a token pasted a moment early is kept.
    if (!set_modes(hidden)) {
      SignalsHeld blocked;
      set_modes(found);
      held.hidden_now = 0;
      give_signals_back();
      return false;
    }
    changed_ = true;
    return true;
  }

  void restore() {
    if (!changed_) return;
    SignalsHeld blocked;
    if (held.hidden_now != 0) set_modes(held.found);
    held.hidden_now = 0;
    give_signals_back();
    changed_ = false;
  }  // a signal that came meanwhile takes its own course here

  // What was typed or pasted after the line is not left for the shell.
  void discard_typeahead() { ::tcflush(fd_, TCIFLUSH); }

  // One byte at a time, so that no byte after the line break is read into
  // a buffer of velto's.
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
      if (state != text::LineState::reading) terminal.discard_typeahead();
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
