#pragma once

// The signals that stop a local server (the simulator, the benchmarks'
// server): one thread waits for them with sigwait, so every other thread
// must hold them back.

#include <pthread.h>

#include <csignal>

namespace velto::sim {

// SIGINT and SIGTERM.
inline sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Holds the stop signals back in the calling thread and in every thread it
// starts later; call first thing, before any thread exists, so that an early
// signal waits for the server instead of killing the process. Returns them,
// for the sigwait.
inline sigset_t block_stop_signals() {
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

}  // namespace velto::sim
