#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/target.h"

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

class OfflineStartup : public ::testing::TestWithParam<OfflineCase> {};

// These runs never reach the network or compare names, so they must not pay
// for loading the HTTP or Unicode libraries.
TEST_P(OfflineStartup, LoadsNeitherTheHttpNorTheUnicodeLibrary) {
  if (target_is_windows()) GTEST_SKIP() << loader_trace_is_linux;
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
  if (target_is_windows()) GTEST_SKIP() << loader_trace_is_linux;
  ScriptServer server;
  Reply identity;
  identity.body = R"({"name":"Ada","email":"ada@example.com"})";
  server.script("GET", "/cli/whoami", identity);
  LoaderTrace trace = run_traced({"whoami"}, {{"VELTO_API", server.base_url()}, {"VELTO_TOKEN", "vlt_x"}});
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /cli/whoami"}) << trace.run.err;
  EXPECT_TRUE(mentions(trace.libraries, "libcurl.so.4"));
}

}  // namespace
}  // namespace velto::test
