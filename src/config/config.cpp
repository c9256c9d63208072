#include "config/config.h"

#include <string>

#include "platform/failure_exit.h"
#include "platform/file_exposure.h"
#include "platform/files.h"

namespace velto {

namespace {

std::string describe(const platform::WriteError& error) {
  if (error.code == 0) return error.message;
  return error.message + " (os error " + std::to_string(error.code) + ")";
}

// `path` as one word of a POSIX shell, so that the fix can be pasted.
std::string shell_word(const std::filesystem::path& path) {
  std::string word = "'";
  for (char c : path.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string exposure_message(const platform::ExposedPath& exposed) {
  const std::string path = shell_word(exposed.path);
  if (exposed.exposure == platform::Exposure::other_owner) {
    return path + " belongs to another user, so velto does not use it. Run: sudo chown $USER " + path;
  }
  return path + " can be changed by other users, so velto does not use it. Run: chmod go-w " + path;
}

}  // namespace

std::filesystem::path config_path() {
  // Falling back to "." would put the token where the user never looks.
  if (std::optional<std::string> why = platform::config_folder_unavailable()) {
    platform::failure_exit("could not find the configuration folder: " + *why);
  }
  return platform::user_config_folder() / "velto" / "config.json";
}

Config load_config() {
  const std::filesystem::path path = config_path();
  if (auto exposed = platform::find_exposure(path)) platform::failure_exit(exposure_message(*exposed));
  const std::optional<std::string> content = platform::read_whole_file(path, max_config_bytes);
  if (!content) return {};
  return parse_config(*content);
}

Config load_config_to_sign_out() {
  const std::filesystem::path path = config_path();
  if (auto exposed = platform::find_exposure(path)) {
    if (exposed->kind == platform::ExposedPath::Kind::folder) platform::failure_exit(exposure_message(*exposed));
    return {};
  }
  return load_config();
}

void save_config(const Config& config) {
  // The file holds the access token: nobody but its owner may read it.
  const std::optional<platform::WriteError> error =
      platform::replace_file(config_path(), format_config(config));
  if (error) platform::failure_exit("could not save your login: " + describe(*error));
}

}  // namespace velto
