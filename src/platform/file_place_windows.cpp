#include <system_error>

#include "platform/files.h"

namespace velto::platform {

// Only the POSIX side holds a descriptor.
FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  fd_ = other.release();
  return *this;
}

FolderHandle::~FolderHandle() = default;

int FolderHandle::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// Files and folders inside the user's profile inherit its access list, which
// admits the user and the system only: the folder is known by its path.
PlaceOpening open_file_place(const std::filesystem::path& path, MissingFolders missing) {
  FilePlace place;
  place.folder_path = folder_of(path);
  place.name = path.filename().string();
  if (missing == MissingFolders::are_created && path.has_parent_path()) {
    // A failure shows when the file is written.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  return place;
}

}  // namespace velto::platform
