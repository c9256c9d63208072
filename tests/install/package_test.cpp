// The Debian package, made by cpack from the install rules, then taken
// apart as dpkg would and used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/install_tools.h"
#include "support/sim_process.h"

namespace velto::test {
namespace {

const std::string package_file = "velto_" VELTO_PACKAGE_VERSION "_amd64.deb";

// One package for every test: making it runs the install rules.
class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    output_ = new TempDir;
    made_ = run_tool(VELTO_CPACK_COMMAND, {"-G", "DEB", "-B", output_->path().string(), "--config",
                                           VELTO_BUILD_DIR "/CPackConfig.cmake"},
                     VELTO_BUILD_DIR);
  }
  static void TearDownTestSuite() {
    delete output_;
    output_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(made_.status, 0) << made_.out << made_.err;
    ASSERT_TRUE(std::filesystem::exists(package())) << made_.out;
  }
  static std::filesystem::path package() { return output_->path() / package_file; }

  static inline TempDir* output_ = nullptr;
  static inline RunResult made_;
};

TEST_F(DebianPackage, NamesItsDependencies) {
  RunResult info = run_tool("/usr/bin/dpkg-deb", {"--info", package().string()});
  ASSERT_EQ(info.status, 0) << info.err;
  for (const char* field : {" Package: velto\n", " Version: " VELTO_PACKAGE_VERSION "\n", " Architecture: amd64\n",
                            " Section: utils\n", " Maintainer: ",
                            " Description: Manage your Veltohub projects from the terminal\n  velto signs in"}) {
    EXPECT_NE(info.out.find(field), std::string::npos) << field << "\n" << info.out;
  }
  std::size_t depends = info.out.find(" Depends: ");
  ASSERT_NE(depends, std::string::npos) << info.out;
  std::string line = info.out.substr(depends, info.out.find('\n', depends) - depends);
  // libcurl is opened at run time; libc is what dpkg-shlibdeps finds.
  for (const char* dependency : {"libcurl4 (>= 7.74.0)", "libc6"}) {
    EXPECT_NE(line.find(dependency), std::string::npos) << dependency << "\n" << line;
  }
  // Lower-casing is built in: no Unicode library is needed.
  EXPECT_EQ(line.find("libicu"), std::string::npos) << line;
}

TEST_F(DebianPackage, HoldsTheProgramsPagesAndCompletions) {
  RunResult contents = run_tool("/usr/bin/dpkg-deb", {"--contents", package().string()});
  ASSERT_EQ(contents.status, 0) << contents.err;
  for (const char* file : {"./usr/bin/velto\n", "./usr/bin/velto-sim\n", "./usr/share/man/man1/velto.1\n",
                           "./usr/share/man/man1/velto-sim.1\n", "./usr/share/bash-completion/completions/velto\n",
                           "./usr/share/zsh/vendor-completions/_velto\n",
                           "./usr/share/fish/vendor_completions.d/velto.fish\n"}) {
    EXPECT_NE(contents.out.find(file), std::string::npos) << file << "\n" << contents.out;
  }
  EXPECT_EQ(contents.out.find("_tests"), std::string::npos) << contents.out;
}

TEST_F(DebianPackage, UnpackedItRunsASession) {
  TempDir root;
  RunResult unpacked = run_tool("/usr/bin/dpkg", {"-x", package().string(), root.path().string()});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  const std::string velto = (root.path() / "usr/bin/velto").string();

  RunResult version = run_program(velto, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "velto " VELTO_PACKAGE_VERSION "\n");

  SimProcess sim((root.path() / "usr/bin/velto-sim").string(), {"--step-ms", "0"});
  RunOptions options;
  options.environment = {{"VELTO_API", sim.base_url()}, {"VELTO_TOKEN", sim_demo_token}};
  RunResult whoami = run_program(velto, {"whoami"}, options);
  EXPECT_EQ(whoami.out, "Demo User <demo@example.com>\n") << whoami.err;
  RunResult deploy = run_program(velto, {"deploy", "docs"}, options);
  EXPECT_EQ(deploy.status, 0) << deploy.err;
  EXPECT_EQ(deploy.out, "Deployment queued.\n  deployed\nDone: https://docs.veltohub.app\n");
}

}  // namespace
}  // namespace velto::test
