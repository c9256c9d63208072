#pragma once

#include <filesystem>

namespace velto::platform {

// Whether velto trusts a file or folder, and if not, why: a user other than
// the one running velto could change it, by owning it or through its group's
// or everyone's write right.
enum class Trust { trusted, other_owner, writable_by_others };

// For a file or folder with these owner and mode bits, seen by the user `me`.
// Root's own are trusted: the system's folders are root's.
Trust trust_of(unsigned owner, unsigned mode, unsigned me);

// For a folder on the way to the file's own, whose next entry on the way is
// owned by `entry_owner`: as trust_of, except that in a sticky folder
// (such as /tmp) nobody else may rename or remove an entry of the user's own,
// so others' write right there changes nothing for it.
Trust way_trust_of(unsigned owner, unsigned mode, unsigned me, unsigned entry_owner);

// A file or folder velto does not trust, and why.
struct UntrustedPath {
  enum class Kind { folder, file } kind;
  std::filesystem::path path;
  Trust trust;
};

}  // namespace velto::platform
