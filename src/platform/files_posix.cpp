#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/environment.h"
#include "platform/files.h"

namespace velto::platform {

namespace {

WriteError os_error(int code) { return {code, std::strerror(code)}; }

// Every folder on the way is attempted; a failure stays silent because the
// file creation that follows reports it.
void create_folders(const std::filesystem::path& folder) {
  constexpr mode_t mode = 0700;
  // Usually the folder is there already: one call finds out.
  if (folder.empty() || ::mkdir(folder.c_str(), mode) == 0 || errno != ENOENT) return;
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    ::mkdir(partial.c_str(), mode);
  }
}

// A user who keeps the file as a link to elsewhere keeps the link: the file
// it points to is the one replaced.
std::filesystem::path resolve_link(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target;
}

std::optional<WriteError> write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (written == 0) return WriteError{0, "failed to write whole buffer"};
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

std::optional<WriteError> sync_file(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return os_error(errno);
  }
  return std::nullopt;
}

// Makes the rename itself survive a power cut; best effort.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path user_config_folder() {
  const std::optional<std::string> home = environment_variable("HOME");
  const bool has_home = home && !home->empty();
#ifdef __APPLE__
  if (has_home) return std::filesystem::path(*home) / "Library" / "Application Support";
#else
  // A relative XDG_CONFIG_HOME is to be ignored, not resolved.
  const std::optional<std::string> xdg = environment_variable("XDG_CONFIG_HOME");
  if (xdg && !xdg->empty() && xdg->front() == '/') return *xdg;
  if (has_home) return std::filesystem::path(*home) / ".config";
#endif
  return ".";
}

// The folder is found from the environment alone.
std::optional<std::string> config_folder_unavailable() { return std::nullopt; }

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return content;
}

std::optional<WriteError> replace_file(const std::filesystem::path& requested_path,
                                       std::string_view content) {
  const std::filesystem::path path = resolve_link(requested_path);
  create_folders(path.parent_path());

  // mkstemp creates the file readable by its owner only, before any byte of
  // the content is in it.
  std::string temporary = path.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return os_error(errno);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);

  auto fail = [&](WriteError error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return error;
  };

  if (auto error = write_all(fd, content)) return fail(*error);
  if (auto error = sync_file(fd)) return fail(*error);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0 && errno != EINTR) return fail(os_error(errno));
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(os_error(errno));
  sync_folder(path.parent_path());
  return std::nullopt;
}

}  // namespace velto::platform
