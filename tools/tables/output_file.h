#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velto::tables {

// The whole of a file, or nothing when it cannot be read or is larger than
// `max_bytes`.
std::optional<std::string> read_input(const std::filesystem::path& path, std::uintmax_t max_bytes);

// Writes `content` unless the file already holds exactly it: what is built
// from an unchanged file is then not rebuilt. False when it cannot be written.
bool write_if_changed(const std::filesystem::path& path, const std::string& content);

}  // namespace velto::tables
