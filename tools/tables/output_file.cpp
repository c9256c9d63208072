/*
 * File access for the table generators: size-limited reading, and writing that compares with the
 * present content first.
 */
#include "output_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace velto::tables {

std::optional<std::string> read_input(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > max_bytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string content(std::istreambuf_iterator<char>(in), {});
  // Checked again, as the file may have grown since its size was taken.
  if (in.bad() || content.size() > max_bytes) return std::nullopt;
  return content;
}

bool write_if_changed(const std::filesystem::path& path, const std::string& content) {
  // A longer file is rejected by its size alone; a missing one gives nothing, which differs even
  // from empty content.
  if (read_input(path, content.size()) == content) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace velto::tables
