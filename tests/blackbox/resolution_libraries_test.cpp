#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

// Whether the dynamic loader opened the Unicode library during one run.
bool loads_unicode_library(const std::vector<std::string>& arguments, const std::string& base_url) {
  TempDir trace;
  RunOptions options;
  options.environment = {{"VELTO_API", base_url},
                         {"VELTO_TOKEN", "vlt_x"},
                         {"LD_DEBUG", "libs"},
                         {"LD_DEBUG_OUTPUT", (trace.path() / "ld").string()}};
  RunResult run = run_velto(arguments, options);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string libraries;
  for (const auto& entry : std::filesystem::directory_iterator(trace.path())) {
    libraries += read_file(entry.path());
  }
  EXPECT_FALSE(libraries.empty()) << "the loader wrote no trace";
  return libraries.find("libicu") != std::string::npos;
}

constexpr const char* plain_first =
    R"([{"id":"p1","slug":"shop","name":"Plain"},{"id":"p2","slug":"cafe","name":"Café Ünö"}])";
constexpr const char* accented_first =
    R"([{"id":"p2","slug":"cafe","name":"Café Ünö"},{"id":"p1","slug":"shop","name":"Plain"}])";

struct LibraryCase {
  const char* name;
  const char* list;
  std::string project;
};

void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.name; }

class ResolutionLibraries : public testing::TestWithParam<LibraryCase> {};

// Names are lower-cased from the built-in table, whatever letters they hold.
TEST_P(ResolutionLibraries, NeverLoadsTheUnicodeLibrary) {
  if (program_is_windows()) GTEST_SKIP() << loader_trace_is_linux;
  ScriptServer server;
  Reply list;
  list.body = GetParam().list;
  server.script("GET", "/projects", list);
  Reply deployment;
  deployment.body = R"({"status":"deployed","deployed_at":"t"})";
  server.script("GET", "/projects/p1/deployment", deployment);
  server.script("GET", "/projects/p2/deployment", deployment);
  EXPECT_FALSE(loads_unicode_library({"status", GetParam().project}, server.base_url()));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ResolutionLibraries,
    testing::Values(LibraryCase{"slug_in_capitals", accented_first, "SHOP"},
                    LibraryCase{"accented_argument", plain_first, "CAFÉ ÜNÖ"},
                    LibraryCase{"ascii_name_behind_an_accented_one", accented_first, "PLAIN"}),
    [](const testing::TestParamInfo<LibraryCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::test
