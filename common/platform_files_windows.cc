// Host system seam on Windows, files and folders: the Win32 calls behind the
// text-file layer, the DOS name lookup, the run log and the publisher's own
// file work.
//
// Names are the board's DOS names, handed to the wide-character calls in the
// OEM code page (platform_windows_text.h). Windows itself takes "\" and "/"
// as separators, drive letters, and names in any letter case.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/dosname.h"
#include "common/platform.h"
#include "common/platform_windows_text.h"
#include "common/textfile.h"

namespace platform {
namespace {

using textfile::kAccessDenied;
using textfile::kDiskFull;
using textfile::kFileNotFound;
using textfile::kInvalidDrive;
using textfile::kInvalidFilename;
using textfile::kInvalidHandle;
using textfile::kReadPastEnd;
using textfile::kTooManyOpenFiles;
// The DOS critical errors, ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE
// (31), are the codes 150 to 162.
constexpr int kFirstCriticalError = textfile::kWriteProtected;
constexpr int kLastCriticalError = textfile::kHardwareFailure;

HANDLE HandleOf(File file) { return reinterpret_cast<HANDLE>(file); }

int LastError() { return static_cast<int>(::GetLastError()); }

// True when the folder that would hold `name` exists.
bool FolderOfNameExists(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/:");
  std::string_view folder;
  if (separator == std::string_view::npos) {
    folder = ".";
  } else if (name[separator] == ':') {
    folder = name.substr(0, separator + 1);  // "C:": that drive's folder
  } else {
    folder = name.substr(0, separator == 0 ? 1 : separator);
  }
  return IsFolder(std::string(folder));
}

// True when the name starts with a drive letter that names no drive.
bool NamesMissingDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char letter = name[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
    return false;
  const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
  return ::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenHandle(const std::wstring& name, DWORD access, DWORD disposition) {
  return ::CreateFileW(name.c_str(), access, kShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A plain file read and written, never through a reparse point: the point
// itself is opened (its target untouched) and refused, as is a folder or
// anything that is no file on a disk.
Opened OpenPlain(const std::wstring& name) {
  const HANDLE handle = ::CreateFileW(
      name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
      nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {kNoFile, LastError()};
  BY_HANDLE_FILE_INFORMATION info;
  int error = 0;
  if (!::GetFileInformationByHandle(handle, &info)) {
    error = LastError();
  } else if (::GetFileType(handle) != FILE_TYPE_DISK ||
             (info.dwFileAttributes &
              (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    error = ERROR_CANT_ACCESS_FILE;
  }
  if (error != 0) {
    ::CloseHandle(handle);
    return {kNoFile, error};
  }
  return {reinterpret_cast<File>(handle), 0};
}

// 100-nanosecond ticks from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;
constexpr std::int64_t kTicksPerSecond = 10000000;

timespec TimespecOf(const FILETIME& time) {
  const std::int64_t ticks =
      (static_cast<std::int64_t>(time.dwHighDateTime) << 32 |
       time.dwLowDateTime) -
      kUnixEpochTicks;
  std::int64_t seconds = ticks / kTicksPerSecond;
  std::int64_t rest = ticks % kTicksPerSecond;
  if (rest < 0) --seconds, rest += kTicksPerSecond;
  timespec when{};
  when.tv_sec = static_cast<std::time_t>(seconds);
  when.tv_nsec = static_cast<long>(rest * 100);
  return when;
}

FILETIME FileTimeOf(const timespec& when) {
  const std::int64_t ticks =
      static_cast<std::int64_t>(when.tv_sec) * kTicksPerSecond +
      when.tv_nsec / 100 + kUnixEpochTicks;
  FILETIME written;
  written.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return written;
}

FILETIME FileTimeOf(std::time_t when) { return FileTimeOf(timespec{when, 0}); }

// Sets the time through a handle with attribute access alone: read-only
// files and folders take a time too.
int SetTimeOf(const std::string& host, const FILETIME& written) {
  const HANDLE handle = ::CreateFileW(
      WideName(host).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  const int error =
      ::SetFileTime(handle, nullptr, nullptr, &written) ? 0 : LastError();
  ::CloseHandle(handle);
  return error;
}

}  // namespace

// Windows error -> input/output code:
//   ERROR_FILE_NOT_FOUND -> 2 "File not found";
//   ERROR_INVALID_NAME (a name no file can have, "*" in it for one) -> 2
//   when its folder exists, as such a name is simply not there, else 3;
//   ERROR_PATH_NOT_FOUND, ERROR_BAD_PATHNAME, ERROR_DIRECTORY,
//   ERROR_FILENAME_EXCED_RANGE -> 3 "Invalid filename";
//   any of these on a name whose drive letter names no drive -> 15 "Invalid
//   drive specified", as is ERROR_INVALID_DRIVE;
//   ERROR_TOO_MANY_OPEN_FILES -> 4;
//   ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
//   ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS (a rename onto an existing name),
//   ERROR_CURRENT_DIRECTORY -> 5 "Access denied";
//   ERROR_INVALID_HANDLE -> 6; ERROR_HANDLE_EOF -> 100;
//   ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL -> 101 "Disk Full";
//   the DOS critical errors ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE
//   (31) -> 150 to 162, as DOS numbered them: 150 write-protected, 152 drive
//   not ready, 154 CRC error, 158 sector not found, 162 hardware failure;
//   anything else keeps its Windows number, or 1000 + it where that number
//   is one of the codes above.
int IoCode(int error, const std::string& host) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return NamesMissingDrive(host) ? kInvalidDrive : kFileNotFound;
    case ERROR_INVALID_NAME:
      if (FolderOfNameExists(host)) return kFileNotFound;
      return NamesMissingDrive(host) ? kInvalidDrive : kInvalidFilename;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
      return NamesMissingDrive(host) ? kInvalidDrive : kInvalidFilename;
    case ERROR_INVALID_DRIVE:
      return kInvalidDrive;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CURRENT_DIRECTORY:
      return kAccessDenied;
    case ERROR_INVALID_HANDLE:
      return kInvalidHandle;
    case ERROR_HANDLE_EOF:
      return kReadPastEnd;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kDiskFull;
  }
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE) {
    return kFirstCriticalError + (error - ERROR_WRITE_PROTECT);
  }
  const bool taken =
      (error >= 2 && error <= 6) || error == kInvalidDrive ||
      (error >= 100 && error <= 106) ||
      (error >= kFirstCriticalError && error <= kLastCriticalError);
  return taken ? 1000 + error : error;
}

bool IsNotFound(int error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

Opened Open(const std::string& host, OpenMode mode) {
  // An empty name names no file (the system would call it a missing path).
  if (host.empty()) return {kNoFile, ERROR_FILE_NOT_FOUND};
  const std::wstring wide = WideName(host);
  HANDLE handle = INVALID_HANDLE_VALUE;
  switch (mode) {
    case OpenMode::kRead:
      // The update check stamps a file it opened for reading.
      handle =
          OpenHandle(wide, GENERIC_READ | FILE_WRITE_ATTRIBUTES, OPEN_EXISTING);
      if (handle == INVALID_HANDLE_VALUE &&
          (::GetLastError() == ERROR_ACCESS_DENIED ||
           ::GetLastError() == ERROR_WRITE_PROTECT)) {
        handle = OpenHandle(wide, GENERIC_READ, OPEN_EXISTING);
      }
      break;
    case OpenMode::kCreate:
      // OPEN_ALWAYS and a cut to zero rather than CREATE_ALWAYS, which
      // refuses existing hidden and system files.
      handle = OpenHandle(wide, GENERIC_WRITE, OPEN_ALWAYS);
      if (handle != INVALID_HANDLE_VALUE && !::SetEndOfFile(handle)) {
        const int error = LastError();
        ::CloseHandle(handle);
        return {kNoFile, error};
      }
      break;
    case OpenMode::kAppend:
    case OpenMode::kAppendOrCreate:
      // Append access without write access: every write goes to the end.
      handle =
          OpenHandle(wide,
                     FILE_APPEND_DATA | FILE_READ_ATTRIBUTES |
                         FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
                     mode == OpenMode::kAppend ? OPEN_EXISTING : OPEN_ALWAYS);
      break;
    case OpenMode::kCreateNew:
      handle = OpenHandle(wide, GENERIC_WRITE, CREATE_NEW);
      break;
    case OpenMode::kUpdate:
      handle = OpenHandle(wide, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
      break;
    case OpenMode::kUpdatePlain:
      return OpenPlain(wide);
  }
  if (handle == INVALID_HANDLE_VALUE) return {kNoFile, LastError()};
  return {reinterpret_cast<File>(handle), 0};
}

Transfer Read(File file, char* data, std::size_t size) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
  if (!::ReadFile(HandleOf(file), data, want, &got, nullptr)) {
    const int error = LastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return {0, 0};
    return {0, error};
  }
  return {got, 0};
}

Transfer Write(File file, const char* data, std::size_t size) {
  DWORD put = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
  if (!::WriteFile(HandleOf(file), data, want, &put, nullptr)) {
    return {put, LastError()};
  }
  return {put, 0};
}

int Close(File file) { return ::CloseHandle(HandleOf(file)) ? 0 : LastError(); }

int Size(File file, std::uint64_t& size) {
  LARGE_INTEGER value;
  if (!::GetFileSizeEx(HandleOf(file), &value)) return LastError();
  size = static_cast<std::uint64_t>(value.QuadPart);
  return 0;
}

int Truncate(File file, std::uint64_t size) {
  // An appending handle may not move the end of its file: a second handle
  // to the same file, with write access, does.
  const HANDLE writer =
      ::ReOpenFile(HandleOf(file), GENERIC_WRITE, kShareAll, 0);
  if (writer == INVALID_HANDLE_VALUE) return LastError();
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  const bool cut = ::SetFilePointerEx(writer, end, nullptr, FILE_BEGIN) &&
                   ::SetEndOfFile(writer);
  const int error = cut ? 0 : LastError();
  ::CloseHandle(writer);
  return error;
}

bool GetModificationTime(File file, timespec& when) {
  FILETIME written;
  if (!::GetFileTime(HandleOf(file), nullptr, nullptr, &written)) return false;
  when = TimespecOf(written);
  return true;
}

bool SetModificationTime(File file, std::time_t when) {
  const FILETIME written = FileTimeOf(when);
  return ::SetFileTime(HandleOf(file), nullptr, nullptr, &written) != 0;
}

int SetModificationTimeOf(const std::string& host, std::time_t when) {
  return SetTimeOf(host, FileTimeOf(when));
}

int SetExactModificationTimeOf(const std::string& host, const timespec& when) {
  return SetTimeOf(host, FileTimeOf(when));
}

bool MakeWholeNewFile(const std::string&, const std::string&, std::string_view,
                      unsigned) {
  return false;  // a file is named when it is made
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target is refused.
  if (::MoveFileExW(WideName(from).c_str(), WideName(to).c_str(), 0)) return 0;
  return LastError();
}

Entry Stat(const std::string& host) {
  if (host.empty()) return {false, false, false, ERROR_FILE_NOT_FOUND};
  const DWORD attributes = ::GetFileAttributesW(WideName(host).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return {false, false, false, LastError()};
  }
  return {true, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
          (attributes & FILE_ATTRIBUTE_READONLY) != 0, 0};
}

bool EntryExists(const std::string& host) { return Stat(host).exists; }

bool IsFolder(const std::string& host) {
  const Entry entry = Stat(host.empty() ? "." : host);
  return entry.exists && entry.folder;
}

// The host finds names in any case itself, so a run lists a folder only for
// a wildcard: each such test lists afresh.
std::optional<FolderId> FolderIdentity(const std::string&) {
  return std::nullopt;
}

bool NamesIgnoreCase() { return true; }

bool BackslashSeparates() { return true; }

int Replace(const std::string& from, const std::string& to) {
  // MOVEFILE_REPLACE_EXISTING replaces `to` in one step on one volume.
  if (::MoveFileExW(WideName(from).c_str(), WideName(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING)) {
    return 0;
  }
  return LastError();
}

EntryInfo Inspect(const std::string& host, bool follow_links) {
  EntryInfo entry;
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS |
                      (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE handle =
      ::CreateFileW(WideName(host.empty() ? "." : host).c_str(), 0, kShareAll,
                    nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    entry.error = LastError();
    return entry;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) {
    entry.error = LastError();
    ::CloseHandle(handle);
    return entry;
  }
  ::CloseHandle(handle);
  const DWORD attributes = info.dwFileAttributes;
  entry.kind = (!follow_links && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                   ? Kind::kLink
               : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::kFolder
                                                         : Kind::kFile;
  entry.id = {info.dwVolumeSerialNumber,
              static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 |
                  info.nFileIndexLow};
  entry.size =
      static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  entry.modified = TimespecOf(info.ftLastWriteTime);
  return entry;
}

FolderListing ListFolder(const std::string& host) {
  FolderListing listing;
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW(
      WideName((host.empty() ? std::string(".") : host) + "\\*").c_str(),
      FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    listing.error = LastError();
    return listing;
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") listing.names.push_back(OemName(name));
  } while (::FindNextFileW(search, &entry));
  if (::GetLastError() != ERROR_NO_MORE_FILES) listing.error = LastError();
  ::FindClose(search);
  return listing;
}

int MakeFolder(const std::string& host) {
  return ::CreateDirectoryW(WideName(host).c_str(), nullptr) ? 0 : LastError();
}

int RemoveFile(const std::string& host) {
  const std::wstring wide = WideName(host);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY)) {
    ::SetFileAttributesW(
        wide.c_str(),
        attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  return ::DeleteFileW(wide.c_str()) ? 0 : LastError();
}

int RemoveFolder(const std::string& host) {
  return ::RemoveDirectoryW(WideName(host).c_str()) ? 0 : LastError();
}

int MakeLink(const std::string& target, const std::string& link) {
  return ::CreateHardLinkW(WideName(link).c_str(), WideName(target).c_str(),
                           nullptr)
             ? 0
             : LastError();
}

bool LinksFolders() { return false; }

int EnterFolder(const std::string& host) {
  return ::SetCurrentDirectoryW(WideName(host).c_str()) ? 0 : LastError();
}

int SetPermissions(const std::string&, unsigned) { return 0; }

unsigned NewFilePermissions() { return 0; }

std::string AbsolutePath(std::string_view path) {
  const std::wstring wide = WideName(path.empty() ? "." : path);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::string(path);
  std::wstring full(size, L'\0');
  const DWORD n = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(n);
  std::string text = OemName(full);
  std::replace(text.begin(), text.end(), '\\', '/');
  // "C:/a/" names the folder "C:/a"; the root keeps its "/".
  while (text.size() > 3 && text.ends_with('/')) text.pop_back();
  return text;
}

std::string RealPath(const std::string& host) {
  const HANDLE handle =
      ::CreateFileW(WideName(host).c_str(), 0, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(handle, path.data(),
                                        static_cast<DWORD>(path.size()), 0);
  if (n >= path.size()) {
    path.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(handle, path.data(),
                                    static_cast<DWORD>(path.size()), 0);
  }
  ::CloseHandle(handle);
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  // "\\?\C:\..." names "C:\...".
  if (path.starts_with(L"\\\\?\\")) path.erase(0, 4);
  return AbsolutePath(OemName(path));
}

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
  std::string_view base = outer;
  while (!base.empty() && base.ends_with('/')) base.remove_suffix(1);
  if (inner.size() < base.size() ||
      !dosname::EqualIgnoringCase(
          std::string_view(inner).substr(0, base.size()), base)) {
    return false;
  }
  return inner.size() == base.size() || inner[base.size()] == '/';
}

int TryLock(File file) {
  // One byte far past the data: a locked range cannot be read by others on
  // Windows, and the holder's process id at the start must stay readable.
  OVERLAPPED whole = {};
  whole.OffsetHigh = 1;
  return ::LockFileEx(HandleOf(file),
                      LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                      0, &whole)
             ? 0
             : LastError();
}

bool IsAlreadyThere(int error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool IsCrossDevice(int error) { return error == ERROR_NOT_SAME_DEVICE; }

int DiskFullError() { return ERROR_DISK_FULL; }

bool IsBusy(int error) {
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
}

std::string ErrorText(int error) {
  char text[512];
  const DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      text, sizeof text, nullptr);
  std::string words(text, n);
  // "Access is denied.\r\n": the words alone, as strerror gives them.
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' ||
                            words.back() == ' ' || words.back() == '.')) {
    words.pop_back();
  }
  return words.empty() ? "Windows error " + std::to_string(error) : words;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_s(&local, &when);
  return local;
}

}  // namespace platform
