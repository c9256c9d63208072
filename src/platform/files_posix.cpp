#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/text_form.h"

namespace velto::platform {

namespace {

WriteError os_error(int code) { return {code, std::strerror(code)}; }

std::string temporary_prefix(const FilePlace& place) { return place.name + ".tmp-"; }

// A file being written, locked for as long as its writer lives; `name` (in
// the place's folder) is empty while it has none.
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

FileIdentity identity_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The place's folder opened for what its path-only handle cannot do: list
// it, flush it.
int open_for_reading(const FilePlace& place) {
  return ::openat(place.folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Temporary files of velto's own naming whose writer was killed: a living
// writer holds its file's lock, so only a file whose lock is free goes.
void remove_stale_temporaries(const FilePlace& place) {
  const std::string prefix = temporary_prefix(place);
  const int listed = open_for_reading(place);
  if (listed < 0) return;
  DIR* folder = ::fdopendir(listed);
  if (folder == nullptr) {
    ::close(listed);
    return;
  }
  const int folder_fd = place.folder.fd();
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
std::variant<Temporary, WriteError> create_named_temporary(const FilePlace& place) {
  const int folder = place.folder.fd();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_prefix(place) + random_suffix();
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return os_error(errno);
    }
    if (try_lock(fd) != Lock::busy && names_the_file(folder, name.c_str(), fd)) return Temporary{fd, std::move(name)};
    ::close(fd);
  }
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
void sync_folder(const FilePlace& place) {
  const int fd = open_for_reading(place);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Links a complete unnamed file under a temporary name, from which it is
// renamed over the old file (a link cannot replace a file).
bool give_name(Temporary& temporary, const FilePlace& place) {
  const std::string open_file = "/proc/self/fd/" + std::to_string(temporary.fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_prefix(place) + random_suffix();
    if (::linkat(AT_FDCWD, open_file.c_str(), place.folder.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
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

// The content on disk in a temporary file beside the place's file, still
// open and locked. On Linux the file has no name until it is complete, so a
// writer killed before then leaves nothing behind; where the file system has
// no such files (or /proc is missing to name one), it is a named file from
// the start.
std::variant<Temporary, WriteError> complete_temporary(const FilePlace& place, std::string_view content) {
#ifdef O_TMPFILE
  Temporary unnamed{::openat(place.folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600), {}};
  if (unnamed.fd >= 0) {
    try_lock(unnamed.fd);  // nobody else can reach it before it has a name
    std::optional<WriteError> error = write_and_sync(unnamed.fd, content);
    if (!error && give_name(unnamed, place)) return unnamed;
    ::close(unnamed.fd);
    if (error) return *error;
  }
#endif
  std::variant<Temporary, WriteError> created = create_named_temporary(place);
  if (auto* named = std::get_if<Temporary>(&created)) {
    if (auto error = write_and_sync(named->fd, content)) {
      ::unlinkat(place.folder.fd(), named->name.c_str(), 0);
      ::close(named->fd);
      return *error;
    }
  }
  return created;
}

// The home folder in the user database, when it names an absolute one.
std::optional<std::filesystem::path> database_home() {
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> user_config_folder() {
  // A relative XDG_CONFIG_HOME is to be ignored, not resolved; so is a
  // relative HOME, which would put the token wherever the run started.
  const std::optional<std::string> xdg = environment_variable("XDG_CONFIG_HOME");
  if (xdg && !xdg->empty() && xdg->front() == '/') return std::filesystem::path(*xdg);
  const std::optional<std::string> home = environment_variable("HOME");
  if (home && !home->empty() && home->front() == '/') return std::filesystem::path(*home) / ".config";
  if (std::optional<std::filesystem::path> from_database = database_home()) return *from_database / ".config";
  return std::nullopt;
}

// The folder is found from the environment and the user database alone.
std::optional<std::string> config_folder_unavailable() { return std::nullopt; }

FileRead read_whole_file(const FilePlace& place, std::uintmax_t max_bytes) {
  FileRead read;
  // Not blocking: opening a FIFO would otherwise wait for a writer. A link
  // put there since the place was opened is not followed.
  const int fd = ::openat(place.folder.fd(), place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A link put there since is no regular file either.
    read.unread = errno == ENOENT ? FileRead::Unread::missing
                  : errno == ELOOP ? FileRead::Unread::not_regular
                                   : FileRead::Unread::unreadable;
    return read;
  }
  auto unread = [&read, fd](FileRead::Unread why) {
    ::close(fd);
    read.unread = why;
    return read;
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return unread(FileRead::Unread::unreadable);
  if (!S_ISREG(info.st_mode)) return unread(FileRead::Unread::not_regular);
  read.identity = identity_of(info);
  read.trust = trust_of(info.st_uid, info.st_mode, ::geteuid());
  if (read.trust != Trust::trusted) return unread(FileRead::Unread::none);
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return unread(FileRead::Unread::too_large);
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return unread(FileRead::Unread::unreadable);
    }
    if (count == 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
    // A file that grows while it is read is held to the same limit.
    if (content.size() > max_bytes) return unread(FileRead::Unread::too_large);
  }
  ::close(fd);
  read.content = std::move(content);
  return read;
}

std::variant<FileIdentity, WriteError> replace_file(const FilePlace& place, std::string_view content) {
  // A user who keeps the file as a link to elsewhere keeps the link: the
  // file it leads to is replaced, but never a device or a folder.
  struct stat existing {};
  if (place.link_to_file && ::fstatat(place.folder.fd(), place.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(existing.st_mode)) {
    return WriteError{0, "'" + shown(place.link_to_file->string(), Stream::standard_error) +
                             "' is a link to something other than a regular file"};
  }
  remove_stale_temporaries(place);

  std::variant<Temporary, WriteError> written = complete_temporary(place, content);
  if (auto* error = std::get_if<WriteError>(&written)) return *error;
  const Temporary& temporary = std::get<Temporary>(written);
  struct stat info {};
  ::fstat(temporary.fd, &info);
  if (::renameat(place.folder.fd(), temporary.name.c_str(), place.folder.fd(), place.name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(place.folder.fd(), temporary.name.c_str(), 0);
    ::close(temporary.fd);
    return os_error(error);
  }
  // Closed only now: until the rename, its lock tells that the file is no
  // killed writer's.
  ::close(temporary.fd);
  sync_folder(place);
  return identity_of(info);
}

}  // namespace velto::platform
