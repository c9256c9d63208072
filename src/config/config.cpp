#include "config/config.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/debug_line.h"
#include "platform/failure.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/text_form.h"

namespace velto::config {

namespace {

namespace fs = std::filesystem;

std::string describe(const platform::WriteError& error) {
  if (error.code == 0) return error.message;
  return error.message + " (os error " + std::to_string(error.code) + ")";
}

[[noreturn]] void saving_failed(const std::string& why) { platform::fail("could not save your login: " + why); }

// A path in a message, in single quotes and in the form of standard error,
// where the message goes: a terminal never obeys what a folder's name holds.
std::string quoted(const fs::path& path) {
  return "'" + platform::shown(path.string(), platform::Stream::standard_error) + "'";
}

// What could have been changed is never to be adopted, only replaced: the
// advice is to remove it (logout replaces a file with one of the user's own)
// and sign in again, never to take over what someone else may have written.
std::string untrusted_message(const platform::UntrustedPath& untrusted, const fs::path& file) {
  const std::string reason = untrusted.trust == platform::Trust::other_owner ? " belongs to another user"
                                                                            : " can be changed by other users";
  const std::string named = quoted(untrusted.path) + reason;
  if (untrusted.kind == platform::UntrustedPath::Kind::file) {
    return named + ", so velto does not use it. Run: velto logout, then velto login";
  }
  const fs::path own_folder = file.parent_path().lexically_normal();
  if (untrusted.path.lexically_normal() == own_folder) {
    return named + ", so velto does not use it. Remove it, then Run: velto login";
  }
  // A folder above velto's own is not velto's to remove; what velto keeps
  // below it is.
  std::error_code error;
  const bool own_folder_exists = fs::exists(fs::symlink_status(own_folder, error));
  return named + ", so velto does not use what is below it. Once only you can change it, " +
         (own_folder_exists ? "remove " + quoted(own_folder) + " and " : std::string()) + "Run: velto login";
}

std::string no_home_message() {
  return "no home folder is known (HOME is not an absolute path, and the user database names none)";
}

// Why the file read as the empty record, or nullopt when there is nothing
// to say: a missing file is the usual state before the first login.
std::optional<std::string> unread_reason(const platform::FileRead& read) {
  switch (read.unread) {
    case platform::FileRead::Unread::none:
    case platform::FileRead::Unread::missing:
      return std::nullopt;
    case platform::FileRead::Unread::unreadable:
      return "it cannot be read";
    case platform::FileRead::Unread::not_regular:
      return "it is not a regular file";
    case platform::FileRead::Unread::too_large:
      return "it is larger than " + std::to_string(max_config_bytes >> 20) + " MiB";
  }
  return std::nullopt;
}

// The trace's line on a file that was there and not used, so that a user who
// wonders where their "api" went learns it.
void trace_not_used(const fs::path& path, const std::string& why) {
  platform::debug_line(quoted(path) + " was not used: " + why);
}

enum class UntrustedFile { ends_the_run, reads_as_empty };

// The record in the file, read from the folders judged on the way.
Config load(UntrustedFile untrusted_file) {
  const std::optional<fs::path> path = config_path();
  if (!path) return {};
  platform::PlaceOpening opening = platform::open_file_place(*path, platform::MissingFolders::stay_missing);
  if (auto* untrusted = std::get_if<platform::UntrustedPath>(&opening)) {
    platform::fail(untrusted_message(*untrusted, *path));
  }
  auto* place = std::get_if<platform::FilePlace>(&opening);
  if (place == nullptr) return {};  // no folder, or one that cannot be opened: nothing to read
  const platform::FileRead read = platform::read_whole_file(*place, max_config_bytes);
  if (read.trust != platform::Trust::trusted) {
    if (untrusted_file == UntrustedFile::reads_as_empty) {
      trace_not_used(place->path(), read.trust == platform::Trust::other_owner
                                    ? "it belongs to another user"
                                    : "it can be changed by other users");
      return {};
    }
    platform::fail(
        untrusted_message({platform::UntrustedPath::Kind::file, place->path(), read.trust}, *path));
  }
  if (!read.content) {
    if (std::optional<std::string> why = unread_reason(read)) trace_not_used(place->path(), *why);
    return {};
  }
  ConfigReading reading = read_config(*read.content);
  if (reading.fault) trace_not_used(place->path(), *reading.fault);
  return std::move(reading.config);
}

}  // namespace

std::optional<fs::path> config_path() {
  if (std::optional<std::string> why = platform::config_folder_unavailable()) {
    platform::fail("could not find the configuration folder: " + *why);
  }
  // Falling back to "." would put the token wherever the run started.
  std::optional<fs::path> folder = platform::user_config_folder();
  if (!folder) return std::nullopt;
  return *folder / "velto" / "config.json";
}

Config load_config() { return load(UntrustedFile::ends_the_run); }

// A file that another user could change keeps nothing (its "api" could be
// theirs) and is replaced by the user's own; a folder that another user could
// change, where writing is not safe, ends the run.
Config load_config_to_sign_out() { return load(UntrustedFile::reads_as_empty); }

SavedConfig save_config(const Config& config) {
  const std::optional<fs::path> path = config_path();
  if (!path) saving_failed(no_home_message());
  platform::PlaceOpening opening = platform::open_file_place(*path, platform::MissingFolders::are_created);
  if (auto* untrusted = std::get_if<platform::UntrustedPath>(&opening)) {
    platform::fail(untrusted_message(*untrusted, *path));
  }
  if (auto* error = std::get_if<platform::WriteError>(&opening)) saving_failed(describe(*error));
  auto* place = std::get_if<platform::FilePlace>(&opening);
  if (place == nullptr) saving_failed(describe({ENOENT, "No such file or directory"}));
  SavedConfig saved{{}, format_config(config)};
  std::variant<platform::FileIdentity, platform::WriteError> written = platform::replace_file(*place, saved.content);
  if (auto* error = std::get_if<platform::WriteError>(&written)) saving_failed(describe(*error));
  saved.identity = std::get<platform::FileIdentity>(written);
  return saved;
}

void restore_config(const SavedConfig& saved, const Config& earlier) {
  const std::optional<fs::path> path = config_path();
  if (!path) return;
  platform::PlaceOpening opening = platform::open_file_place(*path, platform::MissingFolders::stay_missing);
  auto* place = std::get_if<platform::FilePlace>(&opening);
  if (place == nullptr) return;
  const platform::FileRead read = platform::read_whole_file(*place, max_config_bytes);
  // Compared through the place just judged and opened: a file that another
  // run has written since is that run's result.
  if (read.identity != saved.identity || read.content != saved.content) return;
  std::variant<platform::FileIdentity, platform::WriteError> written =
      platform::replace_file(*place, format_config(earlier));
  if (auto* error = std::get_if<platform::WriteError>(&written)) saving_failed(describe(*error));
}

}  // namespace velto::config
