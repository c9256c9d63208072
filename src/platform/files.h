#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/file_trust.h"

namespace velto::platform {

// The per-user folder that holds velto's folder ("velto" is appended by the
// caller): XDG_CONFIG_HOME when absolute, ~/.config (HOME when absolute,
// else the user database's home) or the roaming application-data folder
// ("." when the shell cannot give it). nullopt on Linux when no home can be
// found at all: the file then has no place.
std::optional<std::filesystem::path> user_config_folder();

// Why the system cannot be asked for that folder at all (a library it needs
// cannot be loaded: a fault of the installation, not a missing folder);
// nullopt when it can.
std::optional<std::string> config_folder_unavailable();

struct WriteError {
  int code = 0;          // the operating system's error number; 0 for no OS error
  std::string message;   // the system's text for it, or a description
};

// Tells one file from another: the same two numbers name the same file for
// as long as it exists.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// An open folder, closed with its owner.
class FolderHandle {
 public:
  FolderHandle() = default;
  explicit FolderHandle(int fd) : fd_(fd) {}
  FolderHandle(FolderHandle&& other) noexcept : fd_(other.release()) {}
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  ~FolderHandle();
  int fd() const { return fd_; }
  int release();

 private:
  int fd_ = -1;
};

// Where a file is kept: its folder, opened once after it and every folder
// above it were judged, and the file's name in that folder. What is read and
// written through it is in that folder, however the folders' names are
// changed meanwhile. On Windows the folder is known by its path.
struct FilePlace {
  FolderHandle folder;               // unused on Windows
  std::filesystem::path folder_path;  // as reached, links resolved
  std::string name;
  // The path named as the file, when it is a link that leads here.
  std::optional<std::filesystem::path> link_to_file;

  std::filesystem::path path() const { return folder_path / name; }
};

// The file's folder (or one on the way) does not exist, and was not created.
struct NoFolder {};

enum class MissingFolders { stay_missing, are_created };

// Opens the folders from "/" down to the one holding `path` one at a time,
// each by its name in the one above without following a link by name, and
// judges each by what was opened: the first that another user could change
// (UntrustedPath::Kind::folder) ends the walk. A folder above the file's own
// may be a sticky one that others write in, such as /tmp, when what comes
// next in it is the user's own. A link on the way, and a link as the file's
// name, are followed by reading the link and walking on in the same way, so
// the folders of what it leads to are judged too. Missing folders are
// created (owner only) when asked. On Windows the profile's access list
// guards the folder and nothing is judged.
using PlaceOpening = std::variant<FilePlace, UntrustedPath, NoFolder, WriteError>;
PlaceOpening open_file_place(const std::filesystem::path& path, MissingFolders missing);

// The file of `place` as read.
struct FileRead {
  // The whole content of a regular file of at most `max_bytes`; nullopt when
  // there is none, it cannot be read, is no regular file or is larger. A FIFO
  // or a device is neither waited on nor read.
  std::optional<std::string> content;
  FileIdentity identity;  // of what was read
  // A regular file that another user could change is not read: its content
  // stays nullopt.
  Trust trust = Trust::trusted;
  // Why there is no content, for the trace.
  enum class Unread { none, missing, unreadable, not_regular, too_large } unread = Unread::none;
};

FileRead read_whole_file(const FilePlace& place, std::uintmax_t max_bytes);

// Replaces the file with `content` as a whole: written to a temporary file in
// the same folder, flushed to disk and renamed over the old one, so a reader
// (or a crash) sees either the old or the new content, never a part. On
// Linux the temporary file has no name until it is complete, and a named one
// ("{name}.tmp-…") is locked while its writer lives: each replacement removes
// those that a killed writer left, so no copy of a secret outlives the next
// one. A place reached through a link to something other than a regular file
// is refused. The new file is readable and writable by its owner alone,
// whatever the old one allowed: the file holds a secret. Returns the new
// file's identity, or the error (the temporary file is removed then).
std::variant<FileIdentity, WriteError> replace_file(const FilePlace& place, std::string_view content);

// The folder that holds `path`: "." for a bare file name, whose parent is empty.
inline std::filesystem::path folder_of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace velto::platform
