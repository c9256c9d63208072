// The hidden prompt in a real terminal: a tmux pane runs velto, the test
// types into it and reads the screen back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/eventually.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/spawn.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

constexpr const char* tmux_program = "/usr/bin/tmux";
constexpr const char* account = R"({"name":"Ada","email":"ada@example.com"})";

std::string trim_end(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The state letter of /proc/PID/stat ('T' when stopped), or 0.
char process_state(pid_t pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  std::string::size_type end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '\0';
}

// One tmux server of its own (own socket, own folder) with one pane running
// `script` under sh; the server goes away with the object.
class TmuxPane {
 public:
  TmuxPane(const std::filesystem::path& folder, const std::string& script) : folder_(folder) {
    socket_ = "velto-test-" + std::to_string(::getpid());
    write_file(folder_ / "pane.sh", script);
    RunResult started = tmux({"new-session", "-d", "-s", "main", "-x", "120", "-y", "30",
                              "sh " + (folder_ / "pane.sh").string()});
    started_ = started.status == 0;
    if (!started_) start_error_ = started.err;
  }
  ~TmuxPane() { tmux({"kill-server"}); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool started() const { return started_; }
  const std::string& start_error() const { return start_error_; }

  std::string screen() { return tmux({"capture-pane", "-p", "-t", "main"}).out; }

  void keys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments{"send-keys", "-t", "main"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
  }

  void text(const std::string& literal) { tmux({"send-keys", "-t", "main", "-l", literal}); }

  // Whether the pane's terminal is in the prompt's mode: no echo, no line
  // editing by the terminal. Keys typed before that would be echoed.
  bool input_hidden() {
    int fd = open_terminal();
    if (fd < 0) return false;
    termios modes{};
    bool hidden = ::tcgetattr(fd, &modes) == 0 && (modes.c_lflag & (ECHO | ICANON)) == 0;
    ::close(fd);
    return hidden;
  }

  // Whether the pane's terminal is back in the shell's mode: echo and line
  // editing by the terminal.
  bool input_shown() {
    int fd = open_terminal();
    if (fd < 0) return false;
    termios modes{};
    bool shown = ::tcgetattr(fd, &modes) == 0 && (modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
    ::close(fd);
    return shown;
  }

  // How many bytes typed into the pane wait for a reader.
  int bytes_waiting() {
    int fd = open_terminal();
    if (fd < 0) return -1;
    int count = -1;
    if (::ioctl(fd, FIONREAD, &count) != 0) count = -1;
    ::close(fd);
    return count;
  }

 private:
  int open_terminal() {
    std::string tty = trim_end(tmux({"display-message", "-p", "-t", "main", "#{pane_tty}"}).out);
    if (tty.empty()) return -1;
    return ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }

  RunResult tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-L", socket_, "-f", "/dev/null"});
    RunOptions options;
    options.home = folder_;
    options.environment = {{"TMUX_TMPDIR", folder_.string()},
                           {"TERM", "xterm"},
                           {"LANG", "C.UTF-8"},
                           {"LC_ALL", "C.UTF-8"}};
    return run_program(tmux_program, arguments, options);
  }

  std::filesystem::path folder_;
  std::string socket_;
  bool started_ = false;
  std::string start_error_;
};

class HiddenPrompt : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(tmux_program)) GTEST_SKIP() << "tmux is not installed";
    Reply answer;
    answer.body = account;
    server.script("GET", "/cli/whoami", answer);
  }

  std::filesystem::path file(const char* name) const { return folder.path() / name; }
  std::filesystem::path home() const { return folder.path() / "home"; }
  std::filesystem::path config_file() const { return program_config_file(home()); }

  // A pane script: velto's environment, then `commands` (velto runs as VELTO).
  std::string script(const std::string& commands) const {
    const std::string dir = folder.path().string();
    return "cd '" + dir + "'\n" + "export HOME='" + dir + "/home' XDG_CONFIG_HOME='" + dir +
           "/home/.config' VELTO_API='" + server.base_url() + "'\n" + "VELTO() { " + program_run.shell_command() +
           " \"$@\"; }\n" +
           // The same, leaving the process's id in velto.pid for the test.
           "VELTO_PID() { sh -c 'echo $$ > velto.pid; exec \"$@\"' sh " + program_run.shell_command() +
           " \"$@\"; }\n" + "unset VELTO_TOKEN\n" + commands;
  }

  // A pane script that runs the line `login`, then keeps its status, runs
  // `after`, keeps the terminal's modes, marks the end and goes on to `last`.
  std::string login_script(const std::string& login, const std::string& after = "",
                           const std::string& last = "exec sleep 60\n") const {
    return script(login + "echo $? > status.txt\n" + after + "stty -a > stty.txt\ntouch done.txt\n" + last);
  }

  void wait_for_prompt(TmuxPane& pane) {
    // The screen comes back without trailing spaces.
    ASSERT_TRUE(eventually([&] {
      return pane.screen().find("Paste your token:") != std::string::npos;
    })) << pane.screen();
    ASSERT_TRUE(eventually([&] { return pane.input_hidden(); }));
  }

  bool finished() const { return std::filesystem::exists(file("done.txt")); }

  // Whether the script's file `name` holds its whole line.
  bool line_written(const char* name) const {
    return std::filesystem::exists(file(name)) && read_file(file(name)).ends_with("\n");
  }

  // The process started by VELTO_PID, once it has written its id.
  pid_t velto_pid() const {
    EXPECT_TRUE(eventually([&] { return line_written("velto.pid"); }));
    return static_cast<pid_t>(std::atoi(read_file(file("velto.pid")).c_str()));
  }

  // The terminal modes after velto ended, as `stty -a` reported them.
  std::set<std::string> modes_afterwards() const {
    std::istringstream words(read_file(file("stty.txt")));
    std::set<std::string> modes;
    for (std::string word; words >> word;) modes.insert(word);
    return modes;
  }

  void expect_terminal_restored() const {
    std::set<std::string> modes = modes_afterwards();
    for (const char* mode : {"echo", "icanon", "isig", "iexten"}) {
      EXPECT_TRUE(modes.count(mode)) << mode;
      EXPECT_FALSE(modes.count(std::string("-") + mode)) << mode;
    }
  }

  ScriptServer server;
  TempDir folder;
  ProgramRun program_run{home()};
};

struct StandardInput {
  const char* name;
  const char* redirection;  // of velto's standard input in the pane's script
  const char* not_under_wine = nullptr;  // why the case cannot hold for velto.exe under wine
};

void PrintTo(const StandardInput& c, std::ostream* os) { *os << c.name; }

class PromptEditing : public HiddenPrompt, public testing::WithParamInterface<StandardInput> {};

TEST_P(PromptEditing, EditsTheLineWithoutShowingIt) {
  if (program_is_windows() && GetParam().not_under_wine != nullptr) GTEST_SKIP() << GetParam().not_under_wine;
  // Standard output is a file: the token comes from the terminal, and the
  // prompt still shows.
  TmuxPane pane(folder.path(), login_script(std::string("VELTO login ") + GetParam().redirection + " > out.txt\n"));
  ASSERT_TRUE(pane.started()) << pane.start_error();
  wait_for_prompt(pane);

  pane.text("junk");
  pane.keys({"C-u"});
  pane.text("vlt_first second");
  pane.keys({"C-w", "BSpace"});
  pane.text("Q");
  pane.keys({"BSpace", "BSpace", "Left", "Up", "F1", "Tab"});
  pane.text("éé");
  pane.keys({"BSpace"});
  pane.text("Z");
  pane.keys({"Enter"});

  ASSERT_TRUE(eventually([&] { return finished(); })) << pane.screen();
  EXPECT_EQ(read_file(file("status.txt")), "0\n");
  EXPECT_EQ(read_file(file("out.txt")), "Signed in as Ada <ada@example.com>\n");
  EXPECT_EQ(read_file(config_file()), "{\n  \"api\": null,\n  \"token\": \"vlt_firséZ\"\n}");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received().at(0).header("Authorization"), "Bearer vlt_firséZ");
  // The prompt and nothing else: no character of what was typed.
  EXPECT_EQ(trim_end(pane.screen()), "Paste your token:");
  expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(
    StandardInputs, PromptEditing,
    testing::Values(StandardInput{"a_file", "< /dev/null",
                                  "wine joins its console to the terminal through standard input only: with that a "
                                  "file, velto.exe's console has no keyboard"},
                    StandardInput{"the_terminal", ""}),
    [](const testing::TestParamInfo<StandardInput>& info) { return info.param.name; });

struct PasteCase {
  const char* name;
  bool shell_reads_the_rest;  // the pane's shell reads a line after velto
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class PastedLines : public HiddenPrompt, public testing::WithParamInterface<PasteCase> {};

TEST_P(PastedLines, OnlyTheFirstIsReadAndTheRestDropped) {
  const bool rest_read = GetParam().shell_reads_the_rest;
  TmuxPane pane(folder.path(), login_script("VELTO_PID login > out.txt\n",
                                            rest_read ? "read rest\necho \"$rest\" > rest.txt\n" : ""));
  ASSERT_TRUE(pane.started()) << pane.start_error();
  wait_for_prompt(pane);

  // velto is held while the paste arrives, so that all of it is there
  // before the first line ends. Under wine the process is wine's, and its
  // console keeps what is typed in a buffer of its own.
  const pid_t pid = velto_pid();
  if (!program_is_windows()) {
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }));
  }
  pane.keys({"vlt_one", "Enter", "vlt_two", "Enter"});
  if (!program_is_windows()) {
    ASSERT_TRUE(eventually([&] { return pane.bytes_waiting() == 16; })) << pane.bytes_waiting();
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
  }

  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(file("status.txt")); })) << pane.screen();
  if (rest_read) {
    // Under wine the console's own process may outlive velto.exe's for a
    // moment, still reading the terminal, until it gives the modes back.
    ASSERT_TRUE(eventually([&] { return pane.input_shown(); })) << pane.screen();
    pane.keys({"after", "Enter"});
  }
  ASSERT_TRUE(eventually([&] { return finished(); })) << pane.screen();
  EXPECT_EQ(read_file(file("status.txt")), "0\n");
  EXPECT_EQ(read_file(config_file()), "{\n  \"api\": null,\n  \"token\": \"vlt_one\"\n}");
  if (rest_read) {
    EXPECT_EQ(read_file(file("rest.txt")), "after\n");
  }
  EXPECT_EQ(pane.screen().find("vlt_one"), std::string::npos) << pane.screen();
}

INSTANTIATE_TEST_SUITE_P(Readers, PastedLines,
                         testing::Values(PasteCase{"velto_alone", false},
                                         PasteCase{"the_rest_never_reaches_the_shell", true}),
                         [](const testing::TestParamInfo<PasteCase>& info) { return info.param.name; });

struct EmptyLineCase {
  const char* name;
  std::vector<std::string> keys;
};

void PrintTo(const EmptyLineCase& c, std::ostream* os) { *os << c.name; }

class PromptWithoutToken : public HiddenPrompt,
                           public testing::WithParamInterface<EmptyLineCase> {};

TEST_P(PromptWithoutToken, EndsWithThePrefixMessage) {
  TmuxPane pane(folder.path(), login_script("VELTO login > out.txt\n"));
  ASSERT_TRUE(pane.started()) << pane.start_error();
  wait_for_prompt(pane);

  pane.keys(GetParam().keys);

  ASSERT_TRUE(eventually([&] { return finished(); })) << pane.screen();
  EXPECT_EQ(read_file(file("status.txt")), "1\n");
  EXPECT_EQ(read_file(file("out.txt")), "");
  EXPECT_NE(
      pane.screen().find("error: that does not look like a Veltohub token (it starts with vlt_)"),
      std::string::npos)
      << pane.screen();
  EXPECT_FALSE(std::filesystem::exists(config_file()));
  EXPECT_TRUE(server.received().empty());
  expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PromptWithoutToken,
    testing::Values(EmptyLineCase{"enter_at_once", {"Enter"}},
                    EmptyLineCase{"ctrl_d_on_empty_line", {"C-d"}},
                    EmptyLineCase{"ctrl_d_after_clearing", {"vlt_x", "C-u", "C-d"}},
                    EmptyLineCase{"white_space_only", {"Space", "Space", "Enter"}},
                    EmptyLineCase{"upper_case_prefix", {"VLT_abc", "Enter"}}),
    [](const testing::TestParamInfo<EmptyLineCase>& info) { return info.param.name; });

TEST_F(HiddenPrompt, CtrlCInterruptsAndTheTerminalEchoesAgain) {
  if (program_is_windows()) {
    GTEST_SKIP() << "wine turns the console's Ctrl+C event into SIGINT for the terminal's whole process group, "
                    "which ends the pane's shell too, and wine's own Ctrl+C handler ends velto.exe with status 0 "
                    "where Windows gives STATUS_CONTROL_C_EXIT";
  }
  TmuxPane pane(folder.path(), login_script("VELTO login\n", "", "exec cat\n"));
  ASSERT_TRUE(pane.started()) << pane.start_error();
  wait_for_prompt(pane);

  pane.text("vlt_secret");
  pane.keys({"C-c"});

  ASSERT_TRUE(eventually([&] { return finished(); })) << pane.screen();
  EXPECT_EQ(read_file(file("status.txt")), "130\n");  // ended by the interrupt
  EXPECT_FALSE(std::filesystem::exists(config_file()));
  EXPECT_TRUE(server.received().empty());
  expect_terminal_restored();

  // Typed text shows twice: echoed by the terminal, then printed by cat.
  pane.text("visible text");
  pane.keys({"Enter"});
  ASSERT_TRUE(eventually([&] { return occurrences(pane.screen(), "visible text") == 2; }))
      << pane.screen();
  std::string screen = pane.screen();
  EXPECT_EQ(screen.find("vlt_secret"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("error:"), std::string::npos) << screen;
}

// Why the signal cases cannot hold for velto.exe under wine: the process
// that receives the signal is wine's, which ends it its own way.
constexpr const char* signals_are_wines =
    "a signal sent to velto.exe's process reaches wine, which ends or stops it its own way";

struct SignalCase {
  const char* name;
  int number;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalAtPrompt : public HiddenPrompt, public testing::WithParamInterface<SignalCase> {};

// Sent from outside while the prompt holds the terminal: the terminal gets
// its modes back, and velto ends as the signal ends a process.
TEST_P(SignalAtPrompt, EndsWithTheTerminalAsFound) {
  if (program_is_windows()) GTEST_SKIP() << signals_are_wines;
  TmuxPane pane(folder.path(), script("stty -g > before.txt\nVELTO_PID login > out.txt\necho $? > status.txt\n"
                                      "stty -g > after.txt\ntouch done.txt\nexec cat\n"));
  ASSERT_TRUE(pane.started()) << pane.start_error();
  wait_for_prompt(pane);
  // The typed text is on the terminal before the signal comes: velto is held
  // while it arrives, then signalled and let go.
  const pid_t pid = velto_pid();
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; }));
  pane.text("vlt_secret");
  ASSERT_TRUE(eventually([&] { return pane.bytes_waiting() == 10; })) << pane.bytes_waiting();

  ASSERT_EQ(::kill(pid, GetParam().number), 0);
  ASSERT_EQ(::kill(pid, SIGCONT), 0);

  ASSERT_TRUE(eventually([&] { return finished(); })) << pane.screen();
  EXPECT_EQ(read_file(file("status.txt")), std::to_string(128 + GetParam().number) + "\n");
  EXPECT_EQ(read_file(file("after.txt")), read_file(file("before.txt")));
  EXPECT_FALSE(std::filesystem::exists(config_file()));
  EXPECT_TRUE(server.received().empty());
  // What was typed at the prompt stays hidden and does not reach the next
  // reader of the terminal (here cat, which shows what it reads).
  pane.text("visible text");
  pane.keys({"Enter"});
  ASSERT_TRUE(eventually([&] { return occurrences(pane.screen(), "visible text") == 2; })) << pane.screen();
  EXPECT_EQ(pane.screen().find("vlt_secret"), std::string::npos) << pane.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalAtPrompt,
    testing::Values(SignalCase{"hup", SIGHUP}, SignalCase{"int", SIGINT}, SignalCase{"quit", SIGQUIT},
                    SignalCase{"term", SIGTERM}, SignalCase{"pipe", SIGPIPE}, SignalCase{"alrm", SIGALRM},
                    SignalCase{"usr1", SIGUSR1}, SignalCase{"usr2", SIGUSR2}, SignalCase{"abrt", SIGABRT},
                    SignalCase{"xcpu", SIGXCPU}, SignalCase{"vtalrm", SIGVTALRM}, SignalCase{"prof", SIGPROF},
                    SignalCase{"sys", SIGSYS}, SignalCase{"io", SIGIO}, SignalCase{"rtmin", SIGRTMIN}),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

struct StopCase {
  const char* name;
  bool through_the_background;  // `bg` first: velto reads the terminal from the background and stops again
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedAtPrompt : public HiddenPrompt, public testing::WithParamInterface<StopCase> {};

// Stopped at the prompt (Ctrl+Z from a shell, here a signal from outside)
// the terminal is the shell's as found; brought back with `fg`, the input is
// hidden again and what is typed then is never shown.
TEST_P(StoppedAtPrompt, BroughtBackTheInputIsHiddenAgain) {
  if (program_is_windows()) GTEST_SKIP() << signals_are_wines;
  const bool background = GetParam().through_the_background;
  // A shell with job control, as the user's is, so that `fg` has a job.
  TmuxPane pane(folder.path(),
                script(std::string("set -m\nstty -g > before.txt\nVELTO_PID login > out.txt\n"
                                   "echo $? > stopped-status.txt\nstty -g > stopped.txt\nread go\n") +
                       (background ? "bg\ntouch background.txt\nread go\n" : "") +
                       "fg\necho $? > status.txt\nstty -g > after.txt\ntouch done.txt\nexec sleep 60\n"));
  ASSERT_TRUE(pane.started()) << pane.start_error();
  wait_for_prompt(pane);

  const pid_t pid = velto_pid();
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  // Whole, not just there: the shell makes the file before stty writes it.
  ASSERT_TRUE(eventually([&] { return line_written("stopped.txt"); })) << pane.screen();
  EXPECT_EQ(read_file(file("stopped-status.txt")), std::to_string(128 + SIGTSTP) + "\n");
  EXPECT_EQ(read_file(file("stopped.txt")), read_file(file("before.txt")));
  pane.keys({"go", "Enter"});

  if (background) {
    // Continued behind the shell, velto leaves the terminal to it and stops
    // at its next read.
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(file("background.txt")); })) << pane.screen();
    ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; })) << pane.screen();
    EXPECT_FALSE(pane.input_hidden());
    pane.keys({"go", "Enter"});
  }

  ASSERT_TRUE(eventually([&] { return pane.input_hidden(); })) << pane.screen();
  pane.text("vlt_abXyZq");
  pane.keys({"Enter"});

  ASSERT_TRUE(eventually([&] { return finished(); })) << pane.screen();
  EXPECT_EQ(read_file(file("status.txt")), "0\n");
  EXPECT_EQ(read_file(file("out.txt")), "Signed in as Ada <ada@example.com>\n");
  EXPECT_EQ(read_file(config_file()), "{\n  \"api\": null,\n  \"token\": \"vlt_abXyZq\"\n}");
  EXPECT_EQ(read_file(file("after.txt")), read_file(file("before.txt")));
  std::string screen = pane.screen();
  EXPECT_EQ(screen.find("vlt_"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("XyZq"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Resumptions, StoppedAtPrompt,
                         testing::Values(StopCase{"fg", false}, StopCase{"bg_then_fg", true}),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::test
