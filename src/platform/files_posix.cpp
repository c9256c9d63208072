// Placeholder until this seam is built; replaced by its real implementation.
#include "platform/files.h"
namespace velto::platform {
std::filesystem::path user_config_folder() { return "."; }
std::optional<std::string> read_whole_file(const std::filesystem::path&) { return std::nullopt; }
std::optional<WriteError> replace_file(const std::filesystem::path&, std::string_view, Privacy) {
  return WriteError{0, "not implemented yet"};
}
}  // namespace velto::platform
