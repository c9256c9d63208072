#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velto::platform {

// The per-user folder that holds velto's folder ("velto" is appended by the
// caller): XDG_CONFIG_HOME, ~/.config, ~/Library/Application Support or the
// roaming application-data folder; "." when none can be found.
std::filesystem::path user_config_folder();

// The whole content of a file, or nullopt when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

struct WriteError {
  int code = 0;          // the operating system's error number; 0 for no OS error
  std::string message;   // the system's text for it, or a description
};

enum class Privacy { owner_only, shared };

// Replaces the file with `content` as a whole: written to a temporary file in
// the same folder and renamed over the old one, so a reader (or a crash) sees
// either the old or the new content, never a part. Missing folders are created
// (owner-only when `privacy` is owner_only). Returns the error when it fails.
std::optional<WriteError> replace_file(const std::filesystem::path& path,
                                       std::string_view content, Privacy privacy);

}  // namespace velto::platform
