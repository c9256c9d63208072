#pragma once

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

// Never fails: a missing, unreadable or malformed file is the empty record.
Config load_config();

// Writes the whole file, or ends the run with "could not save your login: …".
void save_config(const Config& config);

// The file's content as a record (empty record when malformed), and back.
Config parse_config(std::string_view content);
std::string format_config(const Config& config);

}  // namespace velto
