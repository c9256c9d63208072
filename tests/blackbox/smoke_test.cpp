/*
 * Runs velto with --version and requires only a status other than -1.
 */
#include <gtest/gtest.h>

#include "support/run_velto.h"

namespace velto::test {
namespace {

TEST(Smoke, BinaryRuns) {
  RunResult r = run_velto({"--version"});
  EXPECT_NE(r.status, -1);
}

}  // namespace
}  // namespace velto::test
