#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace velto::platform {

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

int FolderHandle::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

// As many links as the system itself follows in one path.
constexpr int max_links = 40;

WriteError os_error(int code) { return {code, std::strerror(code)}; }

// The names of `path` below "/", without the empty and "." ones.
std::deque<std::string> names_of(const std::filesystem::path& path) {
  std::deque<std::string> names;
  for (const auto& part : path.relative_path()) {
    const std::string name = part.string();
    if (!name.empty() && name != ".") names.push_back(name);
  }
  return names;
}

// The folder reached so far: opened, with what it was when opened, and its
// path from "/" (links resolved, so ".." is its real parent).
struct Reached {
  FolderHandle folder;
  struct stat info {};
  std::vector<std::string> names;

  std::filesystem::path path() const {
    std::filesystem::path path = "/";
    for (const auto& name : names) path /= name;
    return path;
  }
};

// Opens an entry itself, a link included, with no right needed but to look
// in the folder (a folder on the way may be closed to reading).
int open_entry(int folder, const char* name) { return ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC); }

std::optional<WriteError> open_root(Reached& reached) {
  reached.folder = FolderHandle(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  reached.names.clear();
  if (reached.folder.fd() < 0 || ::fstat(reached.folder.fd(), &reached.info) != 0) return os_error(errno);
  return std::nullopt;
}

std::optional<std::string> link_text(int folder, const char* name) {
  std::string text(4096, '\0');
  const ssize_t length = ::readlinkat(folder, name, text.data(), text.size());
  if (length < 0 || static_cast<std::size_t>(length) >= text.size()) return std::nullopt;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Puts what the link says in place of the link on the way still to go; an
// absolute one starts again at "/".
std::optional<WriteError> follow(Reached& reached, std::deque<std::string>& pending, const std::string& text) {
  if (text.empty()) return os_error(ENOENT);
  std::deque<std::string> names = names_of(text);
  pending.insert(pending.begin(), names.begin(), names.end());
  if (text.front() == '/') return open_root(reached);
  return std::nullopt;
}

UntrustedPath untrusted(UntrustedPath::Kind kind, std::filesystem::path path, Trust trust) {
  return UntrustedPath{kind, std::move(path), trust};
}

}  // namespace

PlaceOpening open_file_place(const std::filesystem::path& requested, MissingFolders missing) {
  const unsigned me = ::geteuid();
  std::error_code no_folder;
  const std::filesystem::path absolute = std::filesystem::absolute(requested, no_folder);
  if (no_folder) return os_error(no_folder.value());
  std::deque<std::string> pending = names_of(absolute);
  Reached reached;
  if (auto error = open_root(reached)) return *error;
  int links = 0;
  std::optional<std::filesystem::path> link_to_file;

  while (!pending.empty()) {
    const std::string name = std::move(pending.front());
    pending.pop_front();
    const bool is_file = pending.empty();
    if (name == "..") {
      if (is_file) return os_error(EISDIR);
      if (reached.names.empty()) continue;  // the parent of "/" is "/"
      FolderHandle parent(::openat(reached.folder.fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (parent.fd() < 0 || ::fstat(parent.fd(), &reached.info) != 0) return os_error(errno);
      reached.folder = std::move(parent);
      reached.names.pop_back();
      continue;
    }

    if (is_file) {
      // The file's own folder: nobody else may write in it at all, or they
      // could put their file, or a temporary one, in the user's place.
      Trust folder = trust_of(reached.info.st_uid, reached.info.st_mode, me);
      if (folder != Trust::trusted) return untrusted(UntrustedPath::Kind::folder, reached.path(), folder);
      struct stat entry {};
      if (::fstatat(reached.folder.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode)) {
        // Only the user or root could put it in a folder judged so: what it
        // leads to is judged on.
        if (++links > max_links) return os_error(ELOOP);
        if (!link_to_file) link_to_file = reached.path() / name;
        std::optional<std::string> text = link_text(reached.folder.fd(), name.c_str());
        if (!text) return os_error(EINVAL);
        if (auto error = follow(reached, pending, *text)) return *error;
        if (pending.empty()) return os_error(EISDIR);  // a link to "/"
        continue;
      }
      FilePlace place;
      place.folder_path = reached.path();
      place.folder = std::move(reached.folder);
      place.name = name;
      place.link_to_file = std::move(link_to_file);
      return place;
    }

    FolderHandle entry(open_entry(reached.folder.fd(), name.c_str()));
    if (entry.fd() < 0 && errno == ENOENT) {
      if (missing == MissingFolders::stay_missing) return NoFolder{};
      // Judged before anything is made in it, as if the new folder were the user's.
      Trust above = way_trust_of(reached.info.st_uid, reached.info.st_mode, me, me);
      if (above != Trust::trusted) return untrusted(UntrustedPath::Kind::folder, reached.path(), above);
      // Another run may make it at the same moment; either one serves.
      if (::mkdirat(reached.folder.fd(), name.c_str(), 0700) != 0 && errno != EEXIST) return os_error(errno);
      entry = FolderHandle(open_entry(reached.folder.fd(), name.c_str()));
    }
    struct stat info {};
    if (entry.fd() < 0 || ::fstat(entry.fd(), &info) != 0) return os_error(errno);
    Trust above = way_trust_of(reached.info.st_uid, reached.info.st_mode, me, info.st_uid);
    if (above != Trust::trusted) return untrusted(UntrustedPath::Kind::folder, reached.path(), above);

    if (S_ISLNK(info.st_mode)) {
      if (info.st_uid != me && info.st_uid != 0) {
        return untrusted(UntrustedPath::Kind::folder, reached.path() / name, Trust::other_owner);
      }
      if (++links > max_links) return os_error(ELOOP);
      std::optional<std::string> text = link_text(entry.fd(), "");
      if (!text) return os_error(EINVAL);
      if (auto error = follow(reached, pending, *text)) return *error;
      continue;
    }
    if (!S_ISDIR(info.st_mode)) return os_error(ENOTDIR);
    reached.folder = std::move(entry);
    reached.info = info;
    reached.names.push_back(name);
  }
  return os_error(EISDIR);  // the path names "/" itself
}

}  // namespace velto::platform
