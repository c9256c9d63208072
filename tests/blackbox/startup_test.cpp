#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

// What the dynamic loader reports having loaded during one run of velto.
struct LoaderTrace {
  RunResult run;
  std::string libraries;  // all of the loader's messages
};

LoaderTrace run_traced(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment) {
  TempDir trace;
  environment["LD_DEBUG"] = "libs";
  environment["LD_DEBUG_OUTPUT"] = (trace.path() / "ld").string();
  LoaderTrace result;
  RunOptions options;
  options.environment = std::move(environment);
  result.run = run_velto(arguments, options);
  for (const auto& entry : std::filesystem::directory_iterator(trace.path())) {
    result.libraries += read_file(entry.path());
  }
  return result;
}

bool mentions(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }

struct OfflineCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
};

void PrintTo(const OfflineCase& c, std::ostream* os) { *os << c.name; }

class OfflineStartup : public ::testing::TestWithParam<OfflineCase> {};

// These runs never reach the network or compare names, so they must not pay
// for loading the HTTP or Unicode libraries.
TEST_P(OfflineStartup, LoadsNeitherTheHttpNorTheUnicodeLibrary) {
  if (program_is_windows()) GTEST_SKIP() << loader_trace_is_linux;
  LoaderTrace trace = run_traced(GetParam().arguments, {});
  EXPECT_EQ(trace.run.status, GetParam().status) << trace.run.err;
  ASSERT_FALSE(trace.libraries.empty()) << "the loader wrote no trace";
  EXPECT_FALSE(mentions(trace.libraries, "libcurl")) << trace.run.err;
  EXPECT_FALSE(mentions(trace.libraries, "libicu")) << trace.run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, OfflineStartup,
                         ::testing::Values(OfflineCase{"version", {"--version"}, 0}, OfflineCase{"help", {"--help"}, 0},
                                           OfflineCase{"usage_error", {"--no-such-option"}, 2},
                                           OfflineCase{"logout", {"logout"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkStartup, RequestLoadsTheHttpLibrary) {
  if (program_is_windows()) GTEST_SKIP() << loader_trace_is_linux;
  ScriptServer server;
  Reply identity;
  identity.body = R"({"name":"Ada","email":"ada@example.com"})";
  server.script("GET", "/cli/whoami", identity);
  LoaderTrace trace = run_traced({"whoami"}, {{"VELTO_API", server.base_url()}, {"VELTO_TOKEN", "vlt_x"}});
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /cli/whoami"}) << trace.run.err;
  EXPECT_TRUE(mentions(trace.libraries, "libcurl.so.4"));
}

// Wine's loader trace of one velto.exe run: the DLLs of velto.exe's own
// process, by lower-case file name. With the process's id on every line, a
// wine service that the run happens to start does not count.
struct DllTrace {
  RunResult run;
  std::set<std::string> dlls;
  bool saw_velto = false;
};

inline constexpr const char* dll_trace_is_wines =
    "the trace of loaded DLLs is wine's (WINEDEBUG=+loaddll); the native program's is tested above";

DllTrace run_dll_traced(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment) {
  environment["WINEDEBUG"] = "-all,+pid,+loaddll";
  RunOptions options;
  options.environment = std::move(environment);
  DllTrace trace;
  trace.run = run_velto(arguments, options);
  // Lines like: 0124:0128:trace:loaddll:build_module Loaded L"C:\\windows\\system32\\ole32.dll" at ...
  std::map<std::string, std::set<std::string>> by_process;
  std::string velto_process;
  std::istringstream lines(trace.run.err);
  for (std::string line; std::getline(lines, line);) {
    auto marker = line.find(":trace:loaddll:");
    auto start = line.find("Loaded L\"");
    if (marker == std::string::npos || start == std::string::npos) continue;
    auto end = line.find('"', start + 9);
    if (end == std::string::npos) continue;
    std::string path = line.substr(start + 9, end - start - 9);
    std::string name = path.substr(path.find_last_of('\\') + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string process = line.substr(0, line.find(':'));
    if (name == "velto.exe") velto_process = process;
    by_process[process].insert(name);
  }
  trace.saw_velto = !velto_process.empty();
  trace.dlls = by_process[velto_process];
  return trace;
}

std::string listed(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

// COM, the shell and what they bring along; WinHTTP and the certificate
// library, which only a request needs.
const std::vector<std::string> shell_and_com = {"shell32.dll", "ole32.dll", "combase.dll", "shlwapi.dll",
                                                "shcore.dll",  "oleaut32.dll", "rpcrt4.dll"};
const std::vector<std::string> network = {"winhttp.dll", "crypt32.dll"};

class OfflineWineStartup : public ::testing::TestWithParam<OfflineCase> {};

TEST_P(OfflineWineStartup, LoadsNoShellComOrHttpLibrary) {
  if (!program_is_windows()) GTEST_SKIP() << dll_trace_is_wines;
  DllTrace trace = run_dll_traced(GetParam().arguments, {});
  EXPECT_EQ(trace.run.status, GetParam().status) << trace.run.err;
  ASSERT_TRUE(trace.saw_velto) << "wine wrote no loader trace of velto.exe: " << trace.run.err;
  for (const auto* group : {&shell_and_com, &network}) {
    for (const std::string& dll : *group) EXPECT_FALSE(trace.dlls.contains(dll)) << dll << " in " << listed(trace.dlls);
  }
}

// Help, version and usage errors never reach the configuration.
INSTANTIATE_TEST_SUITE_P(Cases, OfflineWineStartup,
                         ::testing::Values(OfflineCase{"version", {"--version"}, 0}, OfflineCase{"help", {"--help"}, 0},
                                           OfflineCase{"help_command", {"help"}, 0},
                                           OfflineCase{"usage_error", {"env", "LIST"}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The configuration folder's lookup loads the shell when it is needed, and
// only then: the check above would notice the trace changing its form.
TEST(WineStartup, ConfigurationFolderLoadsTheShellButNoHttpLibrary) {
  if (!program_is_windows()) GTEST_SKIP() << dll_trace_is_wines;
  DllTrace trace = run_dll_traced({"logout"}, {});
  EXPECT_EQ(trace.run.status, 0) << trace.run.err;
  EXPECT_TRUE(trace.dlls.contains("shell32.dll")) << listed(trace.dlls);
  for (const std::string& dll : network) EXPECT_FALSE(trace.dlls.contains(dll)) << dll << " in " << listed(trace.dlls);
}

TEST(WineStartup, RequestLoadsWinHttp) {
  if (!program_is_windows()) GTEST_SKIP() << dll_trace_is_wines;
  ScriptServer server;
  Reply identity;
  identity.body = R"({"name":"Ada","email":"ada@example.com"})";
  server.script("GET", "/cli/whoami", identity);
  DllTrace trace = run_dll_traced({"whoami"}, {{"VELTO_API", server.base_url()}, {"VELTO_TOKEN", "vlt_x"}});
  EXPECT_EQ(trace.run.status, 0) << trace.run.err;
  EXPECT_TRUE(trace.dlls.contains("winhttp.dll")) << listed(trace.dlls);
  EXPECT_TRUE(trace.dlls.contains("crypt32.dll")) << listed(trace.dlls);
}

}  // namespace
}  // namespace velto::test
