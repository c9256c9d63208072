#pragma once

#include "model.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velto::sim {

struct LoadError {
  std::string message;
};

struct NoStateFile {};

using LoadResult = std::variant<std::vector<Project>, NoStateFile, LoadError>;

LoadResult load_projects(const std::string& path);

// Writes the whole state to a temporary file beside `path` and renames it
// over `path`, so that a reader never sees half a file. Returns an error
// message on failure.
std::optional<std::string> save_projects(const std::string& path,
                                         const std::vector<Project>& projects);

}  // namespace velto::sim
