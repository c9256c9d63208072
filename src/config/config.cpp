#include "config/config.h"

#include <string>

#include "failure_exit.h"
#include "platform/files.h"

namespace velto {

namespace {

std::string describe(const platform::WriteError& error) {
  if (error.code == 0) return error.message;
  return error.message + " (os error " + std::to_string(error.code) + ")";
}

}  // namespace

std::filesystem::path config_path() {
  // Falling back to "." would put the token where the user never looks.
  if (std::optional<std::string> why = platform::config_folder_unavailable()) {
    failure_exit("could not find the configuration folder: " + *why);
  }
  return platform::user_config_folder() / "velto" / "config.json";
}

Config load_config() {
  const std::optional<std::string> content = platform::read_whole_file(config_path());
  if (!content) return {};
  return parse_config(*content);
}

void save_config(const Config& config) {
  // The file holds the access token: nobody but its owner may read it.
  const std::optional<platform::WriteError> error =
      platform::replace_file(config_path(), format_config(config));
  if (error) failure_exit("could not save your login: " + describe(*error));
}

}  // namespace velto
