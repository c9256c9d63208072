// The release build's velto, built against an older system's C library:
// it asks the system it runs on for nothing newer than that system has.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "install/elf_versions.h"
#include "install/install_tools.h"

namespace velto::test {
namespace {

const std::filesystem::path system_root = VELTO_SYSTEM_ROOT;

DynamicLinking linking_of(const std::filesystem::path& file) {
  RunResult dump = run_tool(VELTO_OBJDUMP, {"-p", file.string()});
  EXPECT_EQ(dump.status, 0) << dump.err;
  return read_dynamic_linking(dump.out);
}

class SystemFloor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system_root.empty()) GTEST_SKIP() << "built for this machine alone (no VELTO_SYSROOT)";
  }
};

// The newest version of each family that Debian 11 defines: glibc 2.31,
// libstdc++ and libgcc_s of GCC 10.
struct Floor {
  const char* family;
  const char* newest;
};

TEST_F(SystemFloor, NoVersionIsAskedAboveTheFloor) {
  DynamicLinking velto = linking_of(VELTO_BINARY);
  ASSERT_FALSE(velto.required.empty());
  for (const Floor& floor : {Floor{"GLIBC_", "2.31"}, Floor{"GLIBCXX_", "3.4.28"}, Floor{"CXXABI_", "1.3.12"},
                             Floor{"GCC_", "7.0.0"}}) {
    for (const auto& [library, versions] : velto.required) {
      for (const std::string& version : versions) {
        if (!version.starts_with(floor.family)) continue;
        EXPECT_FALSE(version_above(version.substr(std::string(floor.family).size()), floor.newest))
            << version << " from " << library;
      }
    }
  }
}

// The same, against the root itself: every library velto names is there,
// and defines every version velto asks of it.
TEST_F(SystemFloor, EveryVersionAskedIsDefinedInTheRoot) {
  DynamicLinking velto = linking_of(VELTO_BINARY);
  for (const auto& [library, versions] : velto.required) {
    std::filesystem::path found = system_root / "usr/lib" / VELTO_LIBRARY_ARCHITECTURE / library;
    if (!std::filesystem::exists(found)) found = system_root / "usr/lib64" / library;
    ASSERT_TRUE(std::filesystem::exists(found)) << library;
    DynamicLinking defining = linking_of(found);
    for (const std::string& version : versions) {
      EXPECT_TRUE(defining.defined.contains(version)) << version << " from " << library;
    }
  }
}

// libcurl and its TLS library are opened at run time, so that the floor of
// libcurl is velto's own choice; the C++ library is linked in.
TEST_F(SystemFloor, NeedsNoLibraryOpenedAtRunTimeNorTheCxxLibrary) {
  for (const std::string& library : linking_of(VELTO_BINARY).needed) {
    for (const char* never : {"libcurl", "libssl", "libcrypto", "libstdc++"}) {
      EXPECT_FALSE(library.starts_with(never)) << library;
    }
  }
}

// objdump's references, as the x86_64 one ends them (an empty line) and as
// the arm64 cross one does (the next line, unindented).
TEST(ReadDynamicLinking, TakesTheReferencesAloneWhateverFollowsThem) {
  const std::string references =
      "Version References:\n"
      "  required from libc.so.6:\n"
      "    0x06969185 0x00 08 GLIBC_2.25\n"
      "    0x06969197 0x00 02 GLIBC_2.17\n";
  for (const std::string& after : {std::string("\n"), std::string("private flags = 0x0:\n\n")}) {
    DynamicLinking linking = read_dynamic_linking(references + after);
    EXPECT_EQ(linking.required["libc.so.6"], (std::set<std::string>{"GLIBC_2.17", "GLIBC_2.25"})) << after;
    EXPECT_EQ(linking.required.size(), 1u) << after;
  }
}

TEST(VersionAbove, ComparesPartsAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool above;
  };
  for (const Case& c : {Case{"2.32", "2.31", true}, Case{"2.31", "2.31", false}, Case{"2.4", "2.31", false},
                        Case{"2.31", "2.4", true}, Case{"7.0.0", "7.0", false}, Case{"7.0.1", "7.0", true},
                        Case{"3.4.30", "3.4.28", true}, Case{"1.3.9", "1.3.12", false}}) {
    EXPECT_EQ(version_above(c.a, c.b), c.above) << c.a << " above " << c.b;
  }
}

}  // namespace
}  // namespace velto::test
