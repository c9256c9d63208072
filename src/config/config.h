#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velto {

// What velto remembers between runs.
struct Config {
  std::optional<std::string> api;
  std::optional<std::string> token;

  friend bool operator==(const Config&, const Config&) = default;
};

std::filesystem::path config_path();

// The most a configuration file may hold; a larger one reads as unusable.
inline constexpr std::uintmax_t max_config_bytes = 1 << 20;

// A missing, unreadable or malformed file, a larger one and one that is not a
// regular file read as the empty record. A file that another user could
// change (through it or its folder) ends the run with a message naming it
// and the fix: its "api" could send the token anywhere.
Config load_config();

// For logout, which only takes the token away: the record to write back. A
// file that another user could change keeps nothing (its "api" could be
// theirs), and is replaced by one of the user's own; only a folder that
// another user could change, where writing is not safe, ends the run.
Config load_config_to_sign_out();

// Writes the whole file, or ends the run with "could not save your login: …".
void save_config(const Config& config);

// The file's content as a record (empty record when malformed), and back.
Config parse_config(std::string_view content);
std::string format_config(const Config& config);

}  // namespace velto
