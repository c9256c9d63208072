#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>

#include "support/run_velto.h"
#include "support/spawn.h"
#include "support/target.h"

namespace velto::test {
namespace {

enum class Closed { standard_output, standard_error };

struct ClosedRun {
  int status = -1;
  std::string other;  // what arrived on the stream that stayed open
};

// Runs velto with one output stream on a pipe whose reader is already gone.
ClosedRun run_into_closed_pipe(const char* argument, Closed which) {
  int dead[2], live[2];
  if (::pipe2(dead, O_CLOEXEC) != 0 || ::pipe2(live, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  ::close(dead[0]);
  const bool out_closed = which == Closed::standard_output;
  TempDir home;
  TargetRun target(home.path());
  std::map<std::string, std::string> environment = target.environment({});
  StartOptions options;
  options.environment = &environment;
  pid_t pid = start_program(target.program(), target.argv({argument}),
                            {-1, out_closed ? dead[1] : live[1], out_closed ? live[1] : dead[1]}, options);
  ::close(dead[1]);
  ::close(live[1]);
  ClosedRun result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(live[0], buffer, sizeof buffer)) > 0;) {
    result.other.append(buffer, static_cast<size_t>(n));
  }
  ::close(live[0]);
  result.status = wait_for_exit(pid);
  return result;
}

// A reader that went away ends the run quietly: no crash report, no message.
TEST(CliClosedOutput, HelpPageIntoAClosedPipe) {
  ClosedRun r = run_into_closed_pipe("--help", Closed::standard_output);
  EXPECT_TRUE(r.status == 0 || r.status == target_reader_gone_status()) << r.status;
  EXPECT_EQ(r.other, "");
}

TEST(CliClosedOutput, ReportIntoAClosedPipe) {
  ClosedRun r = run_into_closed_pipe("deplyo", Closed::standard_error);
  EXPECT_TRUE(r.status == 2 || r.status == target_reader_gone_status()) << r.status;
  EXPECT_EQ(r.other, "");
}

}  // namespace
}  // namespace velto::test
