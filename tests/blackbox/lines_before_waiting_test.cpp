// A line velto has written is in its reader's pipe before velto waits: for
// the pause of a poll or for the service's answer. The service holds the
// next request until the test has looked into the pipe, so what the pipe
// holds then is what velto had handed over before it asked. The runs are of
// the build whose polls are short: the order of line and request is looked
// at, not the pause's length.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "blackbox/piped_velto.h"
#include "support/command_fixture.h"
#include "support/script_server.h"
#include "support/spawn.h"

namespace velto::test {
namespace {

// What the pipe held when the `occurrence`-th request `request` ("GET
// /projects") reached the server.
class PipeAtRequest {
 public:
  PipeAtRequest(ScriptServer& server, std::string request, int occurrence) : server_(server) {
    server_.on_request([state = state_, request = std::move(request), occurrence](const Received& received) {
      if (received.method + " " + received.target != request) return;
      std::unique_lock lock(state->mutex);
      if (++state->count != occurrence) return;
      state->changed.wait(lock, [&] { return state->reader != nullptr || state->closing; });
      if (state->closing) return;
      state->held = state->reader->read_available();
      state->changed.notify_all();
    });
  }

  ~PipeAtRequest() {
    server_.on_request({});
    std::lock_guard lock(state_->mutex);
    state_->closing = true;
    state_->changed.notify_all();
  }

  PipeAtRequest(const PipeAtRequest&) = delete;
  PipeAtRequest& operator=(const PipeAtRequest&) = delete;

  // The run whose pipe is looked into; until it is named, the request waits.
  void reader_is(PipedVelto& velto) {
    std::lock_guard lock(state_->mutex);
    state_->reader = &velto;
    state_->changed.notify_all();
  }

  // Waits for the request; nothing when it never came.
  std::optional<std::string> held() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, hang_limit, [&] { return state_->held.has_value(); });
    // The run may end before the request ever comes: the pipe is not looked
    // into after this.
    state_->closing = true;
    return state_->held;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    PipedVelto* reader = nullptr;
    int count = 0;
    bool closing = false;
    std::optional<std::string> held;
  };
  ScriptServer& server_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct Script {
  std::string method;
  std::string target;
  std::vector<Reply> replies;
};

struct WaitCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<Script> service;  // besides the project list
  std::string next_request;
  int occurrence;
  std::string held;  // what the pipe holds when that request arrives
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

const Script deployment_queued{"POST", "/projects/p1/deploy", {reply(200, "{}")}};
const Script deployment_building{"GET", "/projects/p1/deployment", {reply(200, R"({"status":"building"})")}};
const Script env_read{"GET", "/projects/p1/env", {reply(200, R"({"vars":[{"key":"A","value":"0"}]})")}};
const Script env_write{"PUT", "/projects/p1/env", {reply(200, "{}")}};
const Script log_lines{"GET",
                       "/projects/p1/logs?lines=100",
                       {reply(200, R"({"lines":[{"ts":"1","local":"t1","text":"a"}]})")}};

const std::vector<WaitCase> wait_cases = {
    {"deploy_first_line_before_the_first_pause",
     {"deploy", "shop"},
     {deployment_queued, deployment_building},
     "GET /projects/p1/deployment",
     1,
     "Deployment queued.\n"},
    {"deploy_state_before_the_next_pause",
     {"deploy", "shop"},
     {deployment_queued, deployment_building},
     "GET /projects/p1/deployment",
     2,
     "Deployment queued.\n  building\n"},
    {"env_set_count_before_the_deployment_request",
     {"env", "set", "shop", "A=1", "--deploy"},
     {env_read, env_write, deployment_queued},
     "POST /projects/p1/deploy",
     1,
     "Saved 1 variable(s).\n"},
    {"env_unset_line_before_the_deployment_request",
     {"env", "unset", "shop", "A", "--deploy"},
     {env_read, env_write, deployment_queued},
     "POST /projects/p1/deploy",
     1,
     "Removed.\n"},
    {"logs_follow_lines_before_the_next_poll",
     {"logs", "shop", "-f"},
     {log_lines},
     "GET /projects/p1/logs?lines=100",
     2,
     "t1  a\n"},
};

class LineBeforeWaiting : public CommandRun, public testing::WithParamInterface<WaitCase> {
 protected:
  // The command's words come whole from the case.
  LineBeforeWaiting() : CommandRun("") {}
};

TEST_P(LineBeforeWaiting, IsInThePipeWhenTheNextRequestArrives) {
  for (const Script& s : GetParam().service) server.script(s.method, s.target, s.replies);
  PipeAtRequest watch(server, GetParam().next_request, GetParam().occurrence);
  PipedVelto velto(GetParam().arguments, environment(), ProgramBuild::short_polls);
  watch.reader_is(velto);
  std::optional<std::string> held = watch.held();
  ASSERT_TRUE(held.has_value()) << "the request never came: " << velto.err();
  EXPECT_EQ(*held, GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Commands, LineBeforeWaiting, testing::ValuesIn(wait_cases),
                         [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::test
