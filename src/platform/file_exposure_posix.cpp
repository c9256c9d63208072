#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "platform/file_exposure.h"
#include "platform/files.h"

namespace velto::platform {

namespace {

// Only what exists can be judged: a missing folder or file is velto's to create.
std::optional<ExposedPath> judge(ExposedPath::Kind kind, const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  if (kind == ExposedPath::Kind::file && !S_ISREG(info.st_mode)) return std::nullopt;
  Exposure exposure = exposure_of(info.st_uid, info.st_mode, ::geteuid());
  if (exposure == Exposure::none) return std::nullopt;
  return ExposedPath{kind, path, exposure};
}

}  // namespace

std::optional<ExposedPath> find_exposure(const std::filesystem::path& path) {
  if (auto folder = judge(ExposedPath::Kind::folder, folder_of(path))) return folder;
  std::error_code error;
  std::filesystem::path file = path;
  if (std::filesystem::is_symlink(path, error)) {
    file = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;  // a link to nothing: nothing is read through it
    if (auto folder = judge(ExposedPath::Kind::folder, folder_of(file))) return folder;
  }
  return judge(ExposedPath::Kind::file, file);
}

}  // namespace velto::platform
