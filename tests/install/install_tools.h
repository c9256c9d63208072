#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_velto.h"

namespace velto::test {

// Where the build writes the manual pages and completion scripts.
inline const std::filesystem::path docs_dir = VELTO_DOCS_DIR;

// Runs a system tool (a shell, groff, dpkg) with only the system's folders
// on PATH, in `directory` when one is given.
inline RunResult run_tool(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory = {}) {
  RunOptions options;
  options.environment = {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}, {"TERM", "dumb"}};
  if (!directory.empty()) options.working_directory = directory;
  return run_program(program, arguments, options);
}

}  // namespace velto::test
