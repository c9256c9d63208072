#pragma once

#include <filesystem>
#include <optional>

namespace velto::platform {

// Whether a user other than the one running velto could change a file or
// folder: by owning it, or through its group's or everyone's write right.
enum class Exposure { none, other_owner, writable_by_others };

// For a file or folder with these owner and mode bits, seen by the user `me`.
// Root's own count as safe: the system's folders are root's.
Exposure exposure_of(unsigned owner, unsigned mode, unsigned me);

struct ExposedPath {
  enum class Kind { folder, file } kind;
  std::filesystem::path path;
  Exposure exposure;
};

// The first of these that another user could change: the folder that holds
// `path`, and when `path` is a link, the folder of the file it leads to, then
// that file itself when it is a regular file. Nothing on Windows, where the
// profile folder's access list is left to the system.
std::optional<ExposedPath> find_exposure(const std::filesystem::path& path);

}  // namespace velto::platform
