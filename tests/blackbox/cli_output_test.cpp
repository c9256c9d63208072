#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"
#include "support/spawn.h"
#include "support/program_under_test.h"

namespace velto::test {
namespace {

enum class Closed { standard_output, standard_error };

struct ClosedRun {
  int status = -1;
  std::string other;  // what arrived on the stream that stayed open
};

// Runs velto with its standard output on `out` and its standard error on
// `err`, both closed here once it started, and gathers what arrives at
// `read_end`, the reading end of one of them, until velto ends.
ClosedRun run_with_outputs(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment,
                           int out, int err, int read_end) {
  TempDir home;
  ProgramRun program_run(home.path());
  environment = program_run.environment(std::move(environment));
  StartOptions options;
  options.environment = &environment;
  pid_t pid = start_program(program_run.program(), program_run.argv(arguments), {-1, out, err}, options);
  ::close(out);
  ::close(err);
  ClosedRun result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(read_end, buffer, sizeof buffer)) > 0;) {
    result.other.append(buffer, static_cast<size_t>(n));
  }
  ::close(read_end);
  result.status = wait_for_exit(pid);
  return result;
}

// Runs velto with one output stream on a pipe whose reader is already gone.
ClosedRun run_into_closed_pipe(const char* argument, Closed which) {
  int dead[2], live[2];
  if (::pipe2(dead, O_CLOEXEC) != 0 || ::pipe2(live, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  ::close(dead[0]);
  const bool out_closed = which == Closed::standard_output;
  return run_with_outputs({argument}, {}, out_closed ? dead[1] : live[1], out_closed ? live[1] : dead[1], live[0]);
}

// A reader that went away ends the run quietly: no crash report, no message.
TEST(CliClosedOutput, HelpPageIntoAClosedPipe) {
  ClosedRun r = run_into_closed_pipe("--help", Closed::standard_output);
  EXPECT_TRUE(r.status == 0 || r.status == program_reader_gone_status()) << r.status;
  EXPECT_EQ(r.other, "");
}

TEST(CliClosedOutput, ReportIntoAClosedPipe) {
  ClosedRun r = run_into_closed_pipe("deplyo", Closed::standard_error);
  EXPECT_TRUE(r.status == 2 || r.status == program_reader_gone_status()) << r.status;
  EXPECT_EQ(r.other, "");
}

// Runs velto with its standard output on a device that is always full.
ClosedRun run_into_full_device(const std::vector<std::string>& arguments,
                               std::map<std::string, std::string> environment) {
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  int err[2];
  if (full < 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no /dev/full or pipe";
    return {};
  }
  return run_with_outputs(arguments, std::move(environment), full, err[1], err[0]);
}

struct FullCase {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class CliFullOutput : public testing::TestWithParam<FullCase> {};

// Results that could not be written are a failure the user hears of, unlike
// a reader that went away.
TEST_P(CliFullOutput, ReportsTheSystemsReason) {
  ScriptServer server;
  server.script("GET", "/projects", reply(200, R"([{"id":"p1","slug":"shop","name":"Shop"}])"));
  ClosedRun r = run_into_full_device(GetParam().arguments, signed_in_environment(server));
  EXPECT_EQ(r.status, 1);
  const std::string lead = "error: could not write to standard output: ";
  if (program_is_windows()) {
    // The reason is the system's text, which differs between Windows versions.
    EXPECT_EQ(r.other.substr(0, lead.size()), lead) << r.other;
    EXPECT_EQ(r.other.find('\n'), r.other.size() - 1) << r.other;
  } else {
    EXPECT_EQ(r.other, lead + "No space left on device\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliFullOutput,
    testing::Values(FullCase{"version", {"--version"}}, FullCase{"help_page", {"--help"}},
                    FullCase{"projects", {"projects"}}, FullCase{"logout", {"logout"}}),
    [](const testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::test
