#pragma once

#include <functional>
#include <string>

#include "platform/failure.h"

namespace velto::test {

// What the run would write on standard error if `body` ended it with a
// failure, or "" when `body` returns.
inline std::string failure_text(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::Failure& failure) {
    return failure.text;
  }
  return "";
}

}  // namespace velto::test
