#pragma once

#include <cstdio>
#include <cstdlib>

namespace velto::fuzz {

// A broken property ends the run at once, so that libFuzzer keeps the input
// and the replay of a corpus fails on it with the normal compiler too.
inline void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

}  // namespace velto::fuzz
