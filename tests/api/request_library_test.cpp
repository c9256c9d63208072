// POSIX only: loads a broken libcurl through the Linux loader path, in a re-executed child.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "api/api_request.h"
#include "support/run_velto.h"

namespace velto::api {
namespace {

// Names the folder of the broken library for the re-executed child, which
// must find the parent's folder through its loader path, not make its own.
constexpr const char* broken_folder_variable = "VELTO_TEST_BROKEN_CURL_FOLDER";

TEST(ApiLibrary, UnloadableHttpLibraryIsReportedAsSuch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process reads LD_LIBRARY_PATH
  std::optional<test::TempDir> folder;
  const char* old_path = ::getenv("LD_LIBRARY_PATH");
  std::optional<std::string> saved_path = old_path ? std::optional<std::string>(old_path) : std::nullopt;
  if (::getenv(broken_folder_variable) == nullptr) {
    folder.emplace();
    test::write_file(folder->path() / "libcurl.so.4", "not a shared library");
    ::setenv(broken_folder_variable, folder->path().c_str(), 1);
    ::setenv("LD_LIBRARY_PATH", folder->path().c_str(), 1);
  }
  config::ConnectionSettings settings{"http://127.0.0.1:9", "vlt_x"};
  // Ended as main ends a run that fails.
  EXPECT_EXIT(
      {
        try {
          api_request(settings, "GET", "/x");
        } catch (const platform::Failure& failure) {
          platform::end_run(failure);
        }
      },
      ::testing::ExitedWithCode(1),
              "^error: could not load the HTTP library \\(libcurl\\.so\\.4\\): .*libcurl\\.so\\.4: .+\n$");
  if (saved_path) {
    ::setenv("LD_LIBRARY_PATH", saved_path->c_str(), 1);
  } else {
    ::unsetenv("LD_LIBRARY_PATH");
  }
  ::unsetenv(broken_folder_variable);
}

}  // namespace
}  // namespace velto::api
