#include "support/program_under_test.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/run_velto.h"
#include "support/spawn.h"

extern char** environ;

namespace velto::test {

namespace {

// Set by the Windows test pass; unset, the native binary is under test.
struct WineSetting {
  std::string wine;              // the wine program
  std::string exe;               // velto.exe
  std::string short_polls_exe;   // its build with short polls
};

const std::optional<WineSetting>& wine_setting() {
  static const std::optional<WineSetting> setting = []() -> std::optional<WineSetting> {
    const char* wine = std::getenv("VELTO_TEST_WINE");
    const char* exe = std::getenv("VELTO_TEST_EXE");
    if (wine == nullptr || *wine == '\0') return std::nullopt;
    if (exe == nullptr || *exe == '\0') throw std::runtime_error("VELTO_TEST_WINE is set but VELTO_TEST_EXE is not");
    const char* short_polls = std::getenv("VELTO_TEST_SHORT_POLLS_EXE");
    // Without it the tests of polls still hold, at the released pace.
    if (short_polls == nullptr || *short_polls == '\0') short_polls = exe;
    return WineSetting{wine, std::filesystem::absolute(exe).string(), std::filesystem::absolute(short_polls).string()};
  }();
  return setting;
}

// What wine itself needs from the test's environment (its prefix, its debug
// channels, ...), and the locale: wine reads the command line's words, and
// passes on the environment's values, in the locale's character set.
std::map<std::string, std::string> wine_variables() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    auto equals = text.find('=');
    if (equals != std::string::npos && text.starts_with("WINE")) {
      variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
  }
  variables.emplace("LC_ALL", "C.UTF-8");
  return variables;
}

std::string trim_line_end(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

// The prefix's answers about its users' folders, asked once: the folder
// holding every user's profile, and the roaming application-data folder's
// place inside a profile.
struct WineLayout {
  std::filesystem::path users_folder;
  std::filesystem::path roaming_in_profile;
};

// The answer goes to a file, not a pipe, and is read once wine has ended:
// the first start in a fresh wine server launches wine's background
// services, which keep whatever output they inherit open.
std::string ask_wine(const std::vector<std::string>& words) {
  const WineSetting& setting = *wine_setting();
  TempDir folder;
  std::map<std::string, std::string> environment = run_environment(wine_variables(), folder.path());
  std::vector<std::string> argv{setting.wine};
  argv.insert(argv.end(), words.begin(), words.end());
  int out = ::open((folder.path() / "answer.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) throw std::runtime_error("no file for wine's answer");
  StartOptions options;
  options.environment = &environment;
  pid_t pid = start_program(setting.wine, argv, {-1, out, -1}, options);
  ::close(out);
  auto deadline = std::chrono::steady_clock::now() + hang_limit;
  int raw = 0;
  while (::waitpid(pid, &raw, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      throw std::runtime_error("wine did not answer");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) throw std::runtime_error("wine could not answer");
  return read_file(folder.path() / "answer.txt");
}

const WineLayout& wine_layout() {
  static const WineLayout layout = [] {
    std::istringstream lines(ask_wine({"cmd", "/c", "echo %USERPROFILE%& echo %APPDATA%"}));
    std::string profile, roaming;
    std::getline(lines, profile);
    std::getline(lines, roaming);
    profile = trim_line_end(profile);
    roaming = trim_line_end(roaming);
    if (profile.empty() || !roaming.starts_with(profile + "\\")) {
      throw std::runtime_error("the wine prefix gave no roaming folder inside the profile: '" + profile +
                               "', '" + roaming + "'");
    }
    std::string relative = roaming.substr(profile.size() + 1);
    for (char& c : relative) c = c == '\\' ? '/' : c;
    std::filesystem::path unix_profile = trim_line_end(ask_wine({"winepath", "-u", profile}));
    return WineLayout{unix_profile.parent_path(), relative};
  }();
  return layout;
}

// A user name for the run with `home`, the same for every run that shares it.
std::string user_for(const std::filesystem::path& home) {
  std::ostringstream name;
  name << "velto-test-" << std::hex << std::hash<std::string>{}(std::filesystem::absolute(home).string());
  return name.str();
}

// Links named as the tests invoke the program, each to `exe`, made once
// and kept for the test process's life: one folder for each velto.exe.
std::string exe_named(const std::string& invoked_as, const std::string& exe) {
  static std::mutex guard;
  static TempDir folder;
  std::string name = std::filesystem::path(invoked_as).filename().string();
  if (name.empty() || name == "." || name == "..") throw std::runtime_error("no file name in '" + invoked_as + "'");
  std::lock_guard lock(guard);
  std::filesystem::path own = folder.path() / std::filesystem::path(exe).stem();
  std::filesystem::create_directories(own);
  std::filesystem::path link = own / name;
  if (!std::filesystem::is_symlink(link)) std::filesystem::create_symlink(exe, link);
  return link.string();
}

}  // namespace

bool program_is_windows() { return wine_setting().has_value(); }

bool starts_wine(const std::string& program) { return program_is_windows() && program == wine_setting()->wine; }

std::string program_usage_name() { return program_is_windows() ? "velto.exe" : "velto"; }

std::string with_usage_name(std::string text) {
  const std::string written = "Usage: velto ", shown = "Usage: " + program_usage_name() + " ";
  for (auto at = text.find(written); at != std::string::npos; at = text.find(written, at + shown.size())) {
    text.replace(at, written.size(), shown);
  }
  return text;
}

bool program_shows_styles(const std::string& terminal_text) {
  if (!program_is_windows()) return terminal_text.find("\x1b[") != std::string::npos;
  static const std::regex style("\x1b\\[[0-9;]*m");
  return std::regex_search(terminal_text, style);
}

int program_reader_gone_status() { return program_is_windows() ? 1 : 128 + SIGPIPE; }

std::filesystem::path program_settings_root(const std::filesystem::path& home) {
  return program_is_windows() ? home / wine_layout().roaming_in_profile : home;
}

std::filesystem::path program_config_file(const std::filesystem::path& home) {
  if (program_is_windows()) return program_settings_root(home) / "velto" / "config.json";
  return home / ".config/velto/config.json";
}

ProgramRun::ProgramRun(const std::filesystem::path& home, ProgramBuild build) : home_(home) {
  const bool short_polls = build == ProgramBuild::short_polls;
  if (!program_is_windows()) {
    program_ = short_polls ? VELTO_SHORT_POLLS_BINARY : VELTO_BINARY;
    return;
  }
  program_ = wine_setting()->wine;
  exe_ = short_polls ? wine_setting()->short_polls_exe : wine_setting()->exe;
  user_ = user_for(home);
  // Wine names a process's user after USER and finds that user's profile by
  // name in the prefix: the link makes `home` this run's profile folder.
  std::filesystem::create_directories(program_settings_root(home));
  profile_link_ = wine_layout().users_folder / user_;
  std::error_code exists;
  std::filesystem::create_directory_symlink(std::filesystem::absolute(home), profile_link_, exists);
  if (exists && std::filesystem::read_symlink(profile_link_) != std::filesystem::absolute(home)) {
    throw std::runtime_error("the wine user " + user_ + " belongs to another folder");
  }
  // Made by a run of the same home that is still going: that one removes it.
  if (exists) profile_link_.clear();
}

ProgramRun::~ProgramRun() {
  std::error_code ignored;
  if (!profile_link_.empty()) std::filesystem::remove(profile_link_, ignored);
}

std::vector<std::string> ProgramRun::argv(const std::vector<std::string>& arguments,
                                         const std::optional<std::string>& invoked_as) const {
  std::vector<std::string> words;
  if (program_is_windows()) {
    words = {program_, invoked_as ? exe_named(*invoked_as, exe_) : exe_};
  } else {
    words = {invoked_as.value_or(program_)};
  }
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

std::map<std::string, std::string> ProgramRun::environment(std::map<std::string, std::string> given) const {
  if (program_is_windows()) {
    for (auto& [name, value] : wine_variables()) given.try_emplace(name, value);
    given["USER"] = user_;
  }
  return run_environment(std::move(given), home_);
}

std::string ProgramRun::shell_command() const {
  if (!program_is_windows()) return shell_quoted(program_);
  std::string command = "env";
  for (const auto& [name, value] : wine_variables()) command += " " + shell_quoted(name + "=" + value);
  command += " " + shell_quoted("USER=" + user_);
  // The shell's start of wine, as start_program's: randomisation off (starts_wine).
  return command + " setarch -R " + shell_quoted(program_) + " " + shell_quoted(exe_);
}

}  // namespace velto::test
