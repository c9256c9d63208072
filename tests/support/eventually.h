#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "support/spawn.h"

namespace velto::test {

// Polls `condition` until it holds, for what works at its own pace (a
// terminal pane, a server's count of connections): whether it held. Only a
// hung program reaches hang_limit.
inline bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + hang_limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

}  // namespace velto::test
