#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "sim/accounts.h"

namespace velto::test {

// A velto-sim started for one test: the base URL it printed when ready, and
// SIGTERM when the test is done with it.
class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& options = {});
  // The simulator at `program` instead of the one built with the tests.
  SimProcess(const std::string& program, const std::vector<std::string>& options);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& base_url() const { return base_url_; }

 private:
  pid_t pid_ = -1;
  std::string base_url_;
};

// The token that a simulator started without --token accepts.
inline constexpr const char* sim_demo_token = sim::demo_token;

}  // namespace velto::test
