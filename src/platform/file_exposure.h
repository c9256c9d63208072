#pragma once

#include <filesystem>

namespace velto::platform {

// Whether a user other than the one running velto could change a file or
// folder: by owning it, or through its group's or everyone's write right.
enum class Exposure { none, other_owner, writable_by_others };

// For a file or folder with these owner and mode bits, seen by the user `me`.
// Root's own count as safe: the system's folders are root's.
Exposure exposure_of(unsigned owner, unsigned mode, unsigned me);

// For a folder on the way to the file's own, whose next entry on the way is
// owned by `entry_owner`: as exposure_of, except that in a sticky folder
// (such as /tmp) nobody else may rename or remove an entry of the user's own,
// so others' write right there changes nothing for it.
Exposure way_exposure_of(unsigned owner, unsigned mode, unsigned me, unsigned entry_owner);

struct ExposedPath {
  enum class Kind { folder, file } kind;
  std::filesystem::path path;
  Exposure exposure;
};

}  // namespace velto::platform
