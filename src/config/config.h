#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace velto::config {

// What velto remembers between runs.
struct Config {
  std::optional<std::string> api;
  std::optional<std::string> token;

  friend bool operator==(const Config&, const Config&) = default;
};

// nullopt when no home folder can be found: there is then no file to read,
// and saving ends the run with a message instead of writing elsewhere.
std::optional<std::filesystem::path> config_path();

// The most a configuration file may hold; a larger one reads as unusable.
inline constexpr std::uintmax_t max_config_bytes = 1 << 20;

// A missing, unreadable or malformed file, a larger one and one that is not a
// regular file read as the empty record. A file that another user could
// change (through it, its folder or any folder above) ends the run with a
// message naming it and what to do: its "api" could send the token anywhere.
// The file read is the one in the folders judged, opened once.
Config load_config();

// For logout, which only takes the token away: the record to write back. A
// file that another user could change keeps nothing (its "api" could be
// theirs), and is replaced by one of the user's own; only a folder that
// another user could change, where writing is not safe, ends the run.
Config load_config_to_sign_out();

// What one save wrote, to tell later whether the file is still that.
struct SavedConfig {
  platform::FileIdentity identity;
  std::string content;
};

// Writes the whole file, or ends the run with "could not save your login: …"
// (also when its folders could be changed by another user).
SavedConfig save_config(const Config& config);

// Puts `earlier` back when the file is still the very one that `saved`
// wrote, with that content; a file written since, by another run, stays.
void restore_config(const SavedConfig& saved, const Config& earlier);

// The file's content as a record (empty record when malformed), and back.
Config parse_config(std::string_view content);

// The same, with why a malformed content was not used (for the trace):
// where reading stopped when the JSON reader says, never what it read there,
// which may be part of the token.
struct ConfigReading {
  Config config;
  std::optional<std::string> fault;  // nullopt when the content is a record
};
ConfigReading read_config(std::string_view content);
std::string format_config(const Config& config);

}  // namespace velto::config
