#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velto::platform {

// The per-user folder that holds velto's folder ("velto" is appended by the
// caller): XDG_CONFIG_HOME, ~/.config or the roaming application-data
// folder; "." when none can be found.
std::filesystem::path user_config_folder();

// Why the system cannot be asked for that folder at all (a library it needs
// cannot be loaded: a fault of the installation, not a missing folder);
// nullopt when it can.
std::optional<std::string> config_folder_unavailable();

// The whole content of a regular file of at most `max_bytes` (a link is
// followed), or nullopt when it cannot be opened or read, is no regular file
// or is larger. A FIFO or a device is neither waited on nor read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::uintmax_t max_bytes);

struct WriteError {
  int code = 0;          // the operating system's error number; 0 for no OS error
  std::string message;   // the system's text for it, or a description
};

// Replaces the file with `content` as a whole: written to a temporary file in
// the same folder, flushed to disk and renamed over the old one, so a reader
// (or a crash) sees either the old or the new content, never a part. On
// Linux the temporary file has no name until it is complete, and a named one
// ("{name}.tmp-…") is locked while its writer lives: each replacement removes
// those that a killed writer left, so no copy of a secret outlives the next
// one. When `path` is a link, the file it points to is replaced; a link to
// something other than a regular file is refused. Missing folders are
// created. The new file is readable and writable by its owner alone, whatever
// the old one allowed, and created folders are the owner's alone: the file
// holds a secret. Returns the error when it fails (the temporary file is
// removed then).
std::optional<WriteError> replace_file(const std::filesystem::path& path, std::string_view content);

// The folder that holds `path`: "." for a bare file name, whose parent is empty.
inline std::filesystem::path folder_of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace velto::platform
