#pragma once

namespace velto::platform {

// A run that cannot get memory ends like any other failure, never with an
// abort: standard output flushed, "error: out of memory" on standard error,
// status 1. Nothing on the way allocates.
[[noreturn]] void out_of_memory_exit();

// Makes every failed allocation end the run through out_of_memory_exit
// instead of throwing std::bad_alloc; part of preparing the process.
void end_failed_allocations_cleanly();

}  // namespace velto::platform
