#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <variant>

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

bool leads_elsewhere_than_a_file(const std::filesystem::path& target) {
  struct stat info {};
  return ::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string temporary_prefix(const std::filesystem::path& path) { return path.filename().string() + ".tmp-"; }

// A file being written, locked for as long as its writer lives; `name` is
// empty while it has none.
struct Temporary {
  int fd = -1;
  std::string name;
};

// A file system without locks (some network ones) leaves every temporary
// file unlocked, and then none is removed as stale.
enum class Lock { held, busy, unavailable };

Lock try_lock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? Lock::busy : Lock::unavailable;
  }
  return Lock::held;
}

// Whether `name` in `folder` is still the file open as `fd`.
bool names_the_file(int folder, const char* name, int fd) {
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Temporary files of velto's own naming whose writer was killed: a living
// writer holds its file's lock, so only a file whose lock is free goes.
void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::string prefix = temporary_prefix(path);
  DIR* folder = ::opendir(folder_of(path).c_str());
  if (folder == nullptr) return;
  const int folder_fd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (std::string_view(entry->d_name).substr(0, prefix.size()) != prefix) continue;
    const int fd = ::openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && try_lock(fd) == Lock::held &&
        names_the_file(folder_fd, entry->d_name, fd)) {
      ::unlinkat(folder_fd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(folder);
}

std::string random_suffix() {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device source;
  std::string suffix;
  for (int i = 0; i < 12; ++i) suffix += letters[source() % (sizeof letters - 1)];
  return suffix;
}

// A file with a name of velto's own temporary naming, locked before anything
// is written to it. Should another save's clean-up have taken the name in the
// moment before the lock, a fresh one is made.
std::variant<Temporary, WriteError> create_named_temporary(const std::filesystem::path& path) {
  const int folder = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return os_error(errno);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_prefix(path) + random_suffix();
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      const int error = errno;
      ::close(folder);
      return os_error(error);
    }
    if (try_lock(fd) != Lock::busy && names_the_file(folder, name.c_str(), fd)) {
      ::close(folder);
      return Temporary{fd, (folder_of(path) / name).string()};
    }
    ::close(fd);
  }
  ::close(folder);
  return WriteError{0, "no temporary file could be made"};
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

// Links a complete unnamed file under a temporary name, from which it is
// renamed over the old file (a link cannot replace a file).
bool give_name(Temporary& temporary, const std::filesystem::path& path) {
  const std::string open_file = "/proc/self/fd/" + std::to_string(temporary.fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = (folder_of(path) / (temporary_prefix(path) + random_suffix())).string();
    if (::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

std::optional<WriteError> write_and_sync(int fd, std::string_view content) {
  if (auto error = write_all(fd, content)) return error;
  return sync_file(fd);
}

// The content on disk in a temporary file beside `path`, still open and
// locked. On Linux the file has no name until it is complete, so a writer
// killed before then leaves nothing behind; where the file system has no
// such files (or /proc is missing to name one), it is a named file from the
// start.
std::variant<Temporary, WriteError> complete_temporary(const std::filesystem::path& path,
                                                       std::string_view content) {
#ifdef O_TMPFILE
  Temporary unnamed{::open(folder_of(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600), {}};
  if (unnamed.fd >= 0) {
    try_lock(unnamed.fd);  // nobody else can reach it before it has a name
    std::optional<WriteError> error = write_and_sync(unnamed.fd, content);
    if (!error && give_name(unnamed, path)) return unnamed;
    ::close(unnamed.fd);
    if (error) return *error;
  }
#endif
  std::variant<Temporary, WriteError> created = create_named_temporary(path);
  if (auto* named = std::get_if<Temporary>(&created)) {
    if (auto error = write_and_sync(named->fd, content)) {
      ::unlink(named->name.c_str());
      ::close(named->fd);
      return *error;
    }
  }
  return created;
}

}  // namespace

std::filesystem::path user_config_folder() {
  // A relative XDG_CONFIG_HOME is to be ignored, not resolved.
  const std::optional<std::string> xdg = environment_variable("XDG_CONFIG_HOME");
  if (xdg && !xdg->empty() && xdg->front() == '/') return *xdg;
  const std::optional<std::string> home = environment_variable("HOME");
  if (home && !home->empty()) return std::filesystem::path(*home) / ".config";
  return ".";
}

// The folder is found from the environment alone.
std::optional<std::string> config_folder_unavailable() { return std::nullopt; }

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  // Not blocking: opening a FIFO would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    ::close(fd);
    return std::nullopt;
  }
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
    // A file that grows while it is read is held to the same limit.
    if (content.size() > max_bytes) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return content;
}

std::optional<WriteError> replace_file(const std::filesystem::path& requested_path,
                                       std::string_view content) {
  const std::filesystem::path path = resolve_link(requested_path);
  if (path != requested_path && leads_elsewhere_than_a_file(path)) {
    return WriteError{0, "'" + requested_path.string() + "' is a link to something other than a regular file"};
  }
  create_folders(path.parent_path());
  remove_stale_temporaries(path);

  std::variant<Temporary, WriteError> written = complete_temporary(path, content);
  if (auto* error = std::get_if<WriteError>(&written)) return *error;
  const Temporary& temporary = std::get<Temporary>(written);
  if (::rename(temporary.name.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.name.c_str());
    ::close(temporary.fd);
    return os_error(error);
  }
  // Closed only now: until the rename, its lock tells that the file is no
  // killed writer's.
  ::close(temporary.fd);
  sync_folder(path.parent_path());
  return std::nullopt;
}

}  // namespace velto::platform
