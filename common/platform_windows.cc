// Host system seam on Windows: the Win32 file and console calls behind the
// text-file layer, the DOS name lookup and the run log.
//
// Names are the board's DOS names: their bytes are read in the OEM code page
// (the one DOS and the Windows console use) and handed to the wide-character
// calls, so a name from DIR.LST or n.dat means what it meant on DOS. Windows
// itself takes "\" and "/" as separators, drive letters, and names in any
// letter case.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/platform.h"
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

std::wstring WideName(std::string_view name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  const int wide_size =
      ::MultiByteToWideChar(CP_OEMCP, 0, name.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(CP_OEMCP, 0, name.data(), size, wide.data(), wide_size);
  return wide;
}

// The bytes of a name the system gives, in the OEM code page.
std::string OemName(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = ::WideCharToMultiByte(CP_OEMCP, 0, wide.data(), size,
                                          nullptr, 0, nullptr, nullptr);
  std::string name(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_OEMCP, 0, wide.data(), size, name.data(), bytes,
                        nullptr, nullptr);
  return name;
}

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

// 100-nanosecond ticks from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;
constexpr std::int64_t kTicksPerSecond = 10000000;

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
  const std::int64_t ticks =
      (static_cast<std::int64_t>(written.dwHighDateTime) << 32 |
       written.dwLowDateTime) -
      kUnixEpochTicks;
  std::int64_t seconds = ticks / kTicksPerSecond;
  std::int64_t rest = ticks % kTicksPerSecond;
  if (rest < 0) --seconds, rest += kTicksPerSecond;
  when.tv_sec = static_cast<std::time_t>(seconds);
  when.tv_nsec = static_cast<long>(rest * 100);
  return true;
}

FILETIME FileTimeOf(std::time_t when) {
  const std::int64_t ticks =
      static_cast<std::int64_t>(when) * kTicksPerSecond + kUnixEpochTicks;
  FILETIME written;
  written.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return written;
}

bool SetModificationTime(File file, std::time_t when) {
  const FILETIME written = FileTimeOf(when);
  return ::SetFileTime(HandleOf(file), nullptr, nullptr, &written) != 0;
}

int SetModificationTimeOf(const std::string& host, std::time_t when) {
  // Attribute access alone: read-only files and folders take a time too.
  const HANDLE handle = ::CreateFileW(
      WideName(host).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  const FILETIME written = FileTimeOf(when);
  const int error =
      ::SetFileTime(handle, nullptr, nullptr, &written) ? 0 : LastError();
  ::CloseHandle(handle);
  return error;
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

std::vector<std::string> FolderEntries(const std::string& host) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE search =
      ::FindFirstFileExW(WideName(host + "\\*").c_str(), FindExInfoBasic,
                         &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(OemName(name));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return names;
}

// The host finds names in any case itself, so a run lists a folder only for
// a wildcard: each such test lists afresh.
std::optional<FolderId> FolderIdentity(const std::string&) {
  return std::nullopt;
}

bool NamesIgnoreCase() { return true; }

bool BackslashSeparates() { return true; }

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_s(&local, &when);
  return local;
}

void PrepareRun() {
  // The console lines and the failure report are the same bytes as on every
  // other host, "\n" ending each line, redirected or not.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // A drive that is not ready fails the call instead of asking the user.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

// Windows raises no signal on a failed write, and a file never takes the
// handle of a closed standard stream.
void IgnoreWriteSignals() {}
void KeepStandardStreamsOpen() {}

bool ConsoleIsTerminal() {
  DWORD mode;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void ClearConsole() {
  const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(console, &info)) return;
  // Blanks in the current colours over the whole buffer, cursor top left.
  const DWORD cells =
      static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD top_left = {0, 0};
  DWORD done;
  ::FillConsoleOutputCharacterA(console, ' ', cells, top_left, &done);
  ::FillConsoleOutputAttribute(console, info.wAttributes, cells, top_left,
                               &done);
  ::SetConsoleCursorPosition(console, top_left);
}

}  // namespace platform
