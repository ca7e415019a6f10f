// Host system seam on Windows: the Win32 file and console calls behind the
// text-file layer and the run log.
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

int LastCode(std::string_view name) {
  return IoCodeFromWindowsError(::GetLastError(), name);
}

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
  const DWORD attributes = ::GetFileAttributesW(WideName(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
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
//   either of the two groups above on a name whose drive letter names no
//   drive -> 15 "Invalid drive specified", as is ERROR_INVALID_DRIVE;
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
int IoCodeFromWindowsError(std::uint32_t error, std::string_view name) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return NamesMissingDrive(name) ? kInvalidDrive : kFileNotFound;
    case ERROR_INVALID_NAME:
      if (FolderOfNameExists(name)) return kFileNotFound;
      return NamesMissingDrive(name) ? kInvalidDrive : kInvalidFilename;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
      return NamesMissingDrive(name) ? kInvalidDrive : kInvalidFilename;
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
    return kFirstCriticalError + static_cast<int>(error - ERROR_WRITE_PROTECT);
  }
  const int code = static_cast<int>(error);
  const bool taken =
      (code >= 2 && code <= 6) || code == kInvalidDrive ||
      (code >= 100 && code <= 106) ||
      (code >= kFirstCriticalError && code <= kLastCriticalError);
  return taken ? 1000 + code : code;
}

Opened Open(std::string_view name, OpenMode mode) {
  // An empty name names no file (the system would call it a missing path).
  if (name.empty()) return {kNoFile, kFileNotFound};
  const std::wstring wide = WideName(name);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // Checked here, not left to CreateFileW: a privileged account (and Wine
    // run by root) would otherwise write into a read-only file.
    const bool read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (mode != OpenMode::kRead && read_only)) {
      return {kNoFile, kAccessDenied};
    }
  }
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
        const int code = LastCode(name);
        ::CloseHandle(handle);
        return {kNoFile, code};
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
  if (handle == INVALID_HANDLE_VALUE) return {kNoFile, LastCode(name)};
  return {reinterpret_cast<File>(handle), 0};
}

Transfer Read(File file, char* data, std::size_t size) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
  if (!::ReadFile(HandleOf(file), data, want, &got, nullptr)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return {0, 0};
    return {0, IoCodeFromWindowsError(error, "")};
  }
  return {got, 0};
}

Transfer Write(File file, const char* data, std::size_t size) {
  DWORD put = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
  if (!::WriteFile(HandleOf(file), data, want, &put, nullptr)) {
    return {put, LastCode("")};
  }
  return {put, 0};
}

int Close(File file) {
  return ::CloseHandle(HandleOf(file)) ? 0 : LastCode("");
}

int Size(File file, std::uint64_t& size) {
  LARGE_INTEGER value;
  if (!::GetFileSizeEx(HandleOf(file), &value)) return LastCode("");
  size = static_cast<std::uint64_t>(value.QuadPart);
  return 0;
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

bool SetModificationTime(File file, std::time_t when) {
  const std::int64_t ticks =
      static_cast<std::int64_t>(when) * kTicksPerSecond + kUnixEpochTicks;
  FILETIME written;
  written.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ::SetFileTime(HandleOf(file), nullptr, nullptr, &written) != 0;
}

int Rename(std::string_view from, std::string_view to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target is refused.
  if (::MoveFileExW(WideName(from).c_str(), WideName(to).c_str(), 0)) return 0;
  return LastCode(from);
}

bool Search(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/:");
  const std::string_view last =
      separator == std::string_view::npos ? name : name.substr(separator + 1);
  const std::wstring wide = WideName(name);
  if (last.find_first_of("*?") == std::string_view::npos) {
    return !wide.empty() &&
           ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // The system matches the pattern as DOS did: letter case ignored.
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW(wide.c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    const std::wstring_view entry_name = entry.cFileName;
    if (entry_name != L"." && entry_name != L"..") found = true;
  } while (!found && ::FindNextFileW(search, &entry));
  ::FindClose(search);
  return found;
}

bool EntryExists(const std::string& host) {
  return ::GetFileAttributesW(WideName(host).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& host) {
  const DWORD attributes = ::GetFileAttributesW(WideName(host).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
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

namespace textfile {

// Windows takes both separators, drive letters and any letter case itself.
std::string HostName(std::string_view name) { return std::string(name); }

}  // namespace textfile
