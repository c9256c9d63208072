// POSIX only: the core limit and dumpable flag of a forked child (run_in_child, prctl).
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "platform/process.h"
#include "support/run_in_child.h"

namespace velto::platform {
namespace {

// The token lives in the process's memory: after the start no crash may
// write it to a core file, whatever the system's core pattern.
TEST(PrepareProcess, NoCoreFileCanBeWritten) {
  test::ChildResult child = test::run_in_child([] {
    prepare_process();
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    std::printf("dumpable %d, core limit %llu/%llu", ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0),
                static_cast<unsigned long long>(core.rlim_cur), static_cast<unsigned long long>(core.rlim_max));
    std::fflush(stdout);
  });
  EXPECT_EQ(child.status, 0) << child.err;
  EXPECT_EQ(child.out, "dumpable 0, core limit 0/0");
}

}  // namespace
}  // namespace velto::platform
