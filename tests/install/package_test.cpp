// The packages, made by cpack from the install rules, then read as their
// package managers would, unpacked and used.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "install/elf_versions.h"
#include "install/install_tools.h"
#include "support/sim_process.h"

namespace velto::test {
namespace {

const std::string version = VELTO_PACKAGE_VERSION;
// The C library of the system the release build was made against; empty
// in a build for this machine alone.
const std::string libc_floor = VELTO_LIBC_FLOOR;

// Every package for every test: making them runs the install rules.
class Packages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    output_ = new TempDir;
    for (const char* generator : {"DEB", "RPM", "TGZ"}) {
      RunResult made = run_tool(VELTO_CPACK_COMMAND, {"-G", generator, "-B", output_->path().string(), "--config",
                                                      VELTO_BUILD_DIR "/CPackConfig.cmake"},
                                VELTO_BUILD_DIR);
      if (made.status != 0) made_ += std::string(generator) + ": " + made.out + made.err;
    }
  }
  static void TearDownTestSuite() {
    delete output_;
    output_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(made_, ""); }
  static std::filesystem::path file(const std::string& name) { return output_->path() / name; }

  static inline TempDir* output_ = nullptr;
  static inline std::string made_;
};

struct PackageCase {
  const char* name;
  std::string file;
  // The tool and arguments that list the package's files, then its fields.
  std::vector<std::string> list;
  std::vector<std::string> info;
  std::vector<std::string> holds;  // lines of the listing
  std::vector<std::string> fields;  // parts of the fields' text
  std::vector<std::string> lacks;  // lines never in the listing: the system's folders
};

void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> with(std::vector<std::string> words, const std::string& last) {
  words.push_back(last);
  return words;
}

// The processor the build is for, in each kind of package's words.
const std::string deb_architecture = VELTO_DEB_ARCHITECTURE;
const std::string rpm_architecture = VELTO_RPM_ARCHITECTURE;
const std::string archive_architecture = VELTO_ARCHIVE_ARCHITECTURE;

const std::string deb_velto = "velto_" + version + "_" + deb_architecture + ".deb";
const std::string deb_sim = "velto-sim_" + version + "_" + deb_architecture + ".deb";
const std::string rpm_velto = "velto-" + version + "-1." + rpm_architecture + ".rpm";
const std::string rpm_sim = "velto-sim-" + version + "-1." + rpm_architecture + ".rpm";
const std::string tarball = "velto-" + version + "-linux-" + archive_architecture + ".tar.gz";
const std::string top = "velto-" + version + "-linux-" + archive_architecture + "/";

const std::vector<PackageCase> package_cases = {
    {"deb_velto", deb_velto, {"/usr/bin/dpkg-deb", "--contents"}, {"/usr/bin/dpkg-deb", "--info"},
     {"./usr/bin/velto", "./usr/share/man/man1/velto.1.gz", "./usr/share/bash-completion/completions/velto",
      "./usr/share/zsh/vendor-completions/_velto", "./usr/share/fish/vendor_completions.d/velto.fish",
      "./usr/share/doc/velto/README.md", "./usr/share/doc/velto/copyright", "./usr/share/doc/velto/changelog.gz"},
     {" Package: velto\n", " Version: " + version + "\n", " Architecture: " + deb_architecture + "\n",
      " Section: utils\n", " Maintainer: ",
      " Description: Manage your Veltohub projects from the terminal\n  velto signs in"}, {}},
    {"deb_sim", deb_sim, {"/usr/bin/dpkg-deb", "--contents"}, {"/usr/bin/dpkg-deb", "--info"},
     {"./usr/bin/velto-sim", "./usr/share/man/man1/velto-sim.1.gz", "./usr/share/doc/velto-sim/copyright",
      "./usr/share/doc/velto-sim/changelog.gz"},
     {" Package: velto-sim\n", " Version: " + version + "\n", " Description: Local stand-in for the Veltohub"}, {}},
    {"rpm_velto", rpm_velto, {"/usr/bin/rpm", "-qpl"}, {"/usr/bin/rpm", "-qpi"},
     {"/usr/bin/velto", "/usr/share/man/man1/velto.1.gz", "/usr/share/bash-completion/completions/velto",
      "/usr/share/zsh/site-functions/_velto", "/usr/share/fish/vendor_completions.d/velto.fish",
      "/usr/share/doc/velto/README.md", "/usr/share/doc/velto/copyright"},
     {"Name        : velto\n", "Version     : " + version + "\n", "Architecture: " + rpm_architecture + "\n",
      "Summary     : Manage your Veltohub projects from the terminal\n", "License     : ", "URL         : ",
      "Packager    : ", "Description :\nvelto signs in"},
     {"/usr/share/man", "/usr/share/man/man1", "/usr/share/zsh", "/usr/share/zsh/vendor-completions/_velto",
      "/usr/share/zsh/site-functions", "/usr/share/bash-completion/completions", "/usr/share/fish"}},
    {"tarball", tarball, {"/usr/bin/tar", "-tzf"}, {},
     {top + "bin/velto", top + "bin/velto-sim", top + "share/man/man1/velto.1.gz", top + "share/man/man1/velto-sim.1.gz",
      top + "share/bash-completion/completions/velto", top + "share/zsh/vendor-completions/_velto",
      top + "share/fish/vendor_completions.d/velto.fish", top + "share/doc/velto/README.md"},
     {}, {}},
};

class Package : public Packages, public ::testing::WithParamInterface<PackageCase> {};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST_P(Package, HoldsItsFilesAndNothingOfTheTests) {
  const PackageCase& c = GetParam();
  const std::vector<std::string>& tool = c.list;
  RunResult listing = run_tool(tool[0], with({tool.begin() + 1, tool.end()}, file(c.file).string()));
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::vector<std::string> names;
  for (const std::string& line : lines_of(listing.out)) names.push_back(line.substr(line.rfind(' ') + 1));
  for (const std::string& held : c.holds) {
    EXPECT_NE(std::find(names.begin(), names.end(), held), names.end()) << held << "\n" << listing.out;
  }
  EXPECT_EQ(listing.out.find("_tests"), std::string::npos) << listing.out;
  for (const std::string& lacked : c.lacks) {
    EXPECT_EQ(std::find(names.begin(), names.end(), lacked), names.end()) << lacked << "\n" << listing.out;
  }
}

// The simulator needs cpp-httplib's library, which the RPM systems velto
// supports lack: it is packaged for Debian alone.
TEST_F(Packages, SimulatorHasNoRpm) { EXPECT_FALSE(std::filesystem::exists(file(rpm_sim))); }

// An RPM is installed where the system puts programs, never elsewhere.
TEST_F(Packages, RpmIsNotRelocatable) {
  RunResult prefixes = run_tool("/usr/bin/rpm", {"-qp", "--queryformat", "[%{PREFIXES}\n]", file(rpm_velto).string()});
  ASSERT_EQ(prefixes.status, 0) << prefixes.err;
  EXPECT_EQ(prefixes.out, "");
}

TEST_P(Package, NamesItself) {
  const PackageCase& c = GetParam();
  if (c.info.empty()) GTEST_SKIP() << "an archive has no fields";
  RunResult info = run_tool(c.info[0], with({c.info.begin() + 1, c.info.end()}, file(c.file).string()));
  ASSERT_EQ(info.status, 0) << info.err;
  for (const std::string& field : c.fields) EXPECT_NE(info.out.find(field), std::string::npos) << field << "\n" << info.out;
}

INSTANTIATE_TEST_SUITE_P(Files, Package, ::testing::ValuesIn(package_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The highest version of `name` that a list of dependencies asks for, by
// the pattern that captures a version after it ("" when none does).
std::string highest_asked(const std::string& text, const std::regex& pattern) {
  std::string highest;
  for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
    std::string asked = (*match)[1];
    if (highest.empty() || version_above(asked, highest)) highest = asked;
  }
  return highest;
}

// velto's dependencies: libcurl at the loader's floor (it is opened at run
// time, so no tool finds it), the C library no newer than the system the
// release build was made against, and no Unicode library (lower-casing is
// built in). In Debian's words and in RPM's.
struct DependencyCase {
  const char* name;
  std::string file;
  std::vector<std::string> tool;
  std::string curl;
  std::regex libc;  // captures a version of the C library asked for
  std::string libc_at_floor;  // with the floor's version at its end
  std::string named_once;  // the C library asked for by name, never twice
};

void PrintTo(const DependencyCase& c, std::ostream* os) { *os << c.name; }

const std::vector<DependencyCase> dependency_cases = {
    {"deb", deb_velto, {"/usr/bin/dpkg-deb", "--field"}, "libcurl4 (>= 7.74.0)",
     std::regex(R"(libc6 \(>= ([0-9.]+)\))"), "libc6 (>= ", "libc6 ("},
    {"rpm", rpm_velto, {"/usr/bin/rpm", "-qp", "--requires"}, "libcurl >= 7.74.0",
     std::regex(R"((?:glibc >= |libc\.so\.6\(GLIBC_)([0-9.]+))"), "glibc >= ", "glibc >= "},
};

class Dependencies : public Packages, public ::testing::WithParamInterface<DependencyCase> {};

TEST_P(Dependencies, FollowTheFloor) {
  const DependencyCase& c = GetParam();
  std::vector<std::string> arguments = with({c.tool.begin() + 1, c.tool.end()}, file(c.file).string());
  RunResult asked = run_tool(c.tool[0], arguments);
  ASSERT_EQ(asked.status, 0) << asked.err;
  EXPECT_NE(asked.out.find(c.curl), std::string::npos) << asked.out;
  EXPECT_EQ(asked.out.find("libicu"), std::string::npos) << asked.out;
  EXPECT_NE(highest_asked(asked.out, c.libc), "") << asked.out;
  std::size_t first = asked.out.find(c.named_once);
  if (first != std::string::npos) {
    EXPECT_EQ(asked.out.find(c.named_once, first + 1), std::string::npos) << asked.out;
  }
  if (libc_floor.empty()) return;
  EXPECT_NE(asked.out.find(c.libc_at_floor + libc_floor), std::string::npos) << asked.out;
  EXPECT_FALSE(version_above(highest_asked(asked.out, c.libc), libc_floor)) << asked.out;
}

INSTANTIATE_TEST_SUITE_P(OfVelto, Dependencies, ::testing::ValuesIn(dependency_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unpacked, the programs of the Debian packages, and those of the archive,
// run a session.
struct UnpackCase {
  const char* name;
  std::vector<std::string> files;
  std::string bin;  // where the programs lie in what was unpacked
};

void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.name; }

const std::vector<UnpackCase> unpack_cases = {
    {"debs", {deb_velto, deb_sim}, "usr/bin"},
    {"tarball", {tarball}, top + "bin"},
};

class Unpacked : public Packages, public ::testing::WithParamInterface<UnpackCase> {};

TEST_P(Unpacked, ItRunsASession) {
  TempDir root;
  for (const std::string& name : GetParam().files) {
    RunResult unpacked = name.ends_with(".deb")
                             ? run_tool("/usr/bin/dpkg", {"-x", file(name).string(), root.path().string()})
                             : run_tool("/usr/bin/tar", {"-xzf", file(name).string(), "-C", root.path().string()});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  }
  const std::filesystem::path bin = root.path() / GetParam().bin;
  const std::string velto = (bin / "velto").string();

  RunResult version_line = run_program(velto, {"--version"});
  EXPECT_EQ(version_line.status, 0);
  EXPECT_EQ(version_line.out, "velto " + version + "\n");

  SimProcess sim((bin / "velto-sim").string(), {"--step-ms", "0"});
  RunOptions options;
  options.environment = {{"VELTO_API", sim.base_url()}, {"VELTO_TOKEN", sim_demo_token}};
  RunResult whoami = run_program(velto, {"whoami"}, options);
  EXPECT_EQ(whoami.out, "Demo User <demo@example.com>\n") << whoami.err;
  RunResult deploy = run_program(velto, {"deploy", "docs"}, options);
  EXPECT_EQ(deploy.status, 0) << deploy.err;
  EXPECT_EQ(deploy.out, "Deployment queued.\n  deployed\nDone: https://docs.veltohub.app\n");
}

INSTANTIATE_TEST_SUITE_P(Packages, Unpacked, ::testing::ValuesIn(unpack_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::test
