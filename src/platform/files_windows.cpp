#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "platform/system_library_windows.h"
#include "platform/system_message_windows.h"

namespace velto::platform {

namespace {

// FOLDERID_RoamingAppData, spelt out so that no GUID library is needed.
constexpr GUID roaming_app_data = {0x3EB685DB, 0x65F9, 0x4CF6,
                                   {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

WriteError os_error(DWORD code) {
  std::string message = system_message(code);
  if (message.empty()) message = "unknown error";
  return {static_cast<int>(code), message};
}

WriteError last_error() { return os_error(GetLastError()); }

FileIdentity identity_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return {};
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::wstring hex(unsigned long long value) {
  static constexpr wchar_t digits[] = L"0123456789abcdef";
  std::wstring out;
  do {
    out.insert(out.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return out;
}

// A name no other writer uses at the same time; CREATE_NEW guards the rest.
std::wstring temporary_name(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  return path.wstring() + L".tmp-" + hex(GetCurrentProcessId()) + L"-" + hex(GetTickCount64()) +
         L"-" + hex(counter++);
}

std::optional<WriteError> write_all(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, content.data(), chunk, &written, nullptr)) return last_error();
    if (written == 0) return WriteError{0, "failed to write whole buffer"};
    content.remove_prefix(written);
  }
  return std::nullopt;
}

// The shell's folder lookup and COM's allocator, which the lookup's answer
// is released with. The shell brings COM and much else along: it is loaded
// by the first run that needs the configuration folder, not by every start.
struct ShellFunctions {
  decltype(&::SHGetKnownFolderPath) known_folder_path = nullptr;
  decltype(&::CoTaskMemFree) task_mem_free = nullptr;
};

struct ShellLoad {
  ShellFunctions functions;
  std::string unavailable;  // why not, when the libraries cannot be used
};

ShellLoad load_shell() {
  ShellLoad load;
  std::string error;
  auto unavailable = [&](const char* library) {
    load.unavailable = std::string("the system library ") + library + " cannot be used: " + error;
    return load;
  };
  HMODULE shell = open_system_library(L"shell32.dll", error);
  if (shell == nullptr || !take_function(shell, "SHGetKnownFolderPath", load.functions.known_folder_path, error)) {
    return unavailable("shell32.dll");
  }
  HMODULE com = open_system_library(L"ole32.dll", error);
  if (com == nullptr || !take_function(com, "CoTaskMemFree", load.functions.task_mem_free, error)) {
    return unavailable("ole32.dll");
  }
  return load;
}

const ShellLoad& shell() {
  static const ShellLoad loaded = load_shell();
  return loaded;
}

// Removes the temporary files of velto's naming that a killed save left
// beside `path`. A save in progress holds its file open without sharing
// deletion, so its file cannot be removed here.
void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::wstring pattern = path.wstring() + L".tmp-*";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    DeleteFileW((path.parent_path() / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Another process may hold the old file for a moment (a save beside this
// one, a virus scanner): the rename is tried again for up to a second.
BOOL move_over(const std::wstring& from, const std::filesystem::path& to) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return TRUE;
    const DWORD error = GetLastError();
    if (attempt == 50 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) return FALSE;
    Sleep(20);
    SetLastError(error);
  }
}

}  // namespace

std::optional<std::string> config_folder_unavailable() {
  const std::string& unavailable = shell().unavailable;
  if (unavailable.empty()) return std::nullopt;
  return unavailable;
}

std::optional<std::filesystem::path> user_config_folder() {
  if (config_folder_unavailable()) return std::filesystem::path(".");
  const ShellFunctions& functions = shell().functions;
  PWSTR folder = nullptr;
  const HRESULT result = functions.known_folder_path(roaming_app_data, 0, nullptr, &folder);
  if (result != S_OK) {
    functions.task_mem_free(folder);  // may be null; allowed
    return std::filesystem::path(".");
  }
  std::filesystem::path path(std::wstring(folder, static_cast<std::size_t>(lstrlenW(folder))));
  functions.task_mem_free(folder);
  return path;
}

FileRead read_whole_file(const FilePlace& place, std::uintmax_t max_bytes) {
  FileRead read;
  HANDLE file = CreateFileW(place.path().c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder is not opened as a file at all.
    const DWORD attributes = GetFileAttributesW(place.path().c_str());
    read.unread = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Unread::missing
                  : attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                      ? FileRead::Unread::not_regular
                      : FileRead::Unread::unreadable;
    return read;
  }
  auto unread = [&read, file](FileRead::Unread why) {
    CloseHandle(file);
    read.unread = why;
    return read;
  };
  // A pipe or a device is no file to read whole.
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK) return unread(FileRead::Unread::not_regular);
  if (!GetFileSizeEx(file, &size)) return unread(FileRead::Unread::unreadable);
  if (static_cast<std::uintmax_t>(size.QuadPart) > max_bytes) return unread(FileRead::Unread::too_large);
  read.identity = identity_of(file);
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) return unread(FileRead::Unread::unreadable);
    if (count == 0) break;
    content.append(buffer, count);
    if (content.size() > max_bytes) return unread(FileRead::Unread::too_large);
  }
  CloseHandle(file);
  read.content = std::move(content);
  return read;
}

// Files and folders inside the user's profile inherit its access list, which
// admits the user and the system only.
std::variant<FileIdentity, WriteError> replace_file(const FilePlace& place, std::string_view content) {
  const std::filesystem::path path = place.path();
  remove_stale_temporaries(path);

  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = temporary_name(path);
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return last_error();

  auto fail = [&](WriteError error) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    DeleteFileW(temporary.c_str());
    return error;
  };
  if (auto error = write_all(file, content)) return fail(*error);
  if (!FlushFileBuffers(file)) return fail(last_error());
  // A rename within the volume keeps the file's index.
  const FileIdentity identity = identity_of(file);
  const BOOL closed = CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
  if (!closed) return fail(last_error());
  if (!move_over(temporary, path)) return fail(last_error());
  return identity;
}

}  // namespace velto::platform
