// File work that the text-file layer does not do, on Win32 calls. Names
// are handed to the system in the OEM code page, as the programs do; "\"
// and "/" both separate folders.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "common/dosname.h"
#include "publisher/files.h"
#include "publisher/windows_text.h"

namespace publisher {

namespace {

// Passed at each CreateFileW call here, so that other handles may read, write, rename or delete
// the file while it is open.
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// 100-nanosecond ticks from 1601-01-01 to 1970-01-01.
constexpr long long kUnixEpochTicks = 116444736000000000LL;
constexpr long long kTicksPerSecond = 10000000LL;

// An empty path stands for the current folder, so IsFolder("") is true. PathExists and RemoveTree
// must not take it that way and test for the empty path themselves.
DWORD Attributes(const std::string& path) {
  return ::GetFileAttributesW(WideName(path.empty() ? "." : path).c_str());
}

HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition) {
  return ::CreateFileW(WideName(path).c_str(), access, kShareAll, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// ReadFile reports the end of a file as a success with n at 0, so only its return value tells an
// error. After a failure the bytes already written stay in the target.
bool CopyBytes(HANDLE from, HANDLE to) {
  char chunk[65536];
  while (true) {
    DWORD n = 0;
    if (!::ReadFile(from, chunk, sizeof chunk, &n, nullptr)) return false;
    if (n == 0) return true;
    DWORD done = 0;
    while (done < n) {
      DWORD written = 0;
      if (!::WriteFile(to, chunk + done, n - done, &written, nullptr) ||
          written == 0) {
        return false;
      }
      done += written;
    }
  }
}

// Copies `from` to `to`: created or emptied, or appended to.
bool CopyInto(const std::string& from, const std::string& to, bool append) {
  const HANDLE in = OpenFile(from, GENERIC_READ, OPEN_EXISTING);
  if (in == INVALID_HANDLE_VALUE) return false;
  // FILE_APPEND_DATA without the general write right puts the writes at the end of the file, so no
  // seek is needed. OPEN_ALWAYS keeps an existing file or creates one; CREATE_ALWAYS empties it.
  const HANDLE out = OpenFile(to, append ? FILE_APPEND_DATA : GENERIC_WRITE,
                              append ? OPEN_ALWAYS : CREATE_ALWAYS);
  if (out == INVALID_HANDLE_VALUE) {
    ::CloseHandle(in);
    return false;
  }
  const bool copied = CopyBytes(in, out);
  ::CloseHandle(in);
  // CloseHandle stands first so that `out` is closed even when the copy failed.
  return ::CloseHandle(out) && copied;
}

// Six letters and digits that differ from run to run and try to try.
std::string RandomSuffix(unsigned attempt) {
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  // The process id separates two processes that read the same counter value, and the try number
  // adds a change of its own from the second try on.
  unsigned long long mix =
      static_cast<unsigned long long>(counter.QuadPart) ^
      (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^
      (attempt * 0x9E3779B97F4A7C15ULL);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    // One step of a linear congruential generator for each letter, wrapping on overflow as
    // unsigned arithmetic does. The low bits of such a generator repeat soon, so the letter comes
    // from bit 33 up: a remainder of 0 gives 'a', 35 gives '9'.
    mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
    suffix += kLetters[(mix >> 33) % 36];
  }
  return suffix;
}

// A temporary name beside `to`, made as an empty file.
std::optional<std::string> TempBeside(const std::string& to) {
  const std::size_t separator = to.find_last_of("\\/");
  const std::string folder = separator == std::string::npos
                                 ? std::string()
                                 : to.substr(0, separator + 1);
  const std::string base =
      separator == std::string::npos ? to : to.substr(separator + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        folder + "." + base + ".new-" + RandomSuffix(attempt);
    // CREATE_NEW fails when the name exists, so testing the name and claiming it are one step that
    // no other process can come between.
    const HANDLE file = OpenFile(name, GENERIC_WRITE, CREATE_NEW);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      return name;
    }
    // Only a name already taken is worth another try; an error such as a missing folder would come
    // back each time.
    if (::GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

// Without MOVEFILE_COPY_ALLOWED a move to another volume fails with ERROR_NOT_SAME_DEVICE, which
// ReplaceByRename relies on to make its own copy.
bool Replace(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WideName(from).c_str(), WideName(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

timespec TimeOf(const FILETIME& time) {
  const long long ticks =
      (static_cast<long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime) -
      kUnixEpochTicks;
  long long seconds = ticks / kTicksPerSecond;
  long long rest = ticks % kTicksPerSecond;
  // Division rounds toward zero, so a time before 1970 can leave a negative rest, which tv_nsec
  // must not hold. One tick before the epoch gives seconds 0 and rest -1, turned into seconds -1
  // and rest 9999999, or 999999900 ns.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  timespec when{};
  when.tv_sec = static_cast<std::time_t>(seconds);
  when.tv_nsec = static_cast<long>(rest * 100);
  return when;
}

// Accepts "C:", "C:/" and "C:\"; the letter itself is not checked.
bool IsDriveRoot(std::string_view path) {
  return (path.size() == 2 && path[1] == ':') ||
         (path.size() == 3 && path[1] == ':' &&
          (path[2] == '/' || path[2] == '\\'));
}

}  // namespace

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const std::string pattern = (folder.empty() ? "." : folder) + "\\*";
  HANDLE search = ::FindFirstFileExW(WideName(pattern).c_str(), FindExInfoBasic,
                                     &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  // A successful search already holds its first entry, so that one is handled before FindNextFileW
  // is asked for another.
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(OemName(name));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever exists and is not a folder counts as a regular file.
bool IsRegularFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(const std::string& path) {
  return !path.empty() && Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool MakeFolders(const std::string& path) {
  if (path.empty() || IsFolder(path)) return true;
  if (IsDriveRoot(path)) return false;  // a drive that is not there
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos && separator > 0 &&
      !MakeFolders(path.substr(0, separator))) {
    return false;
  }
  // A failure is accepted when the folder exists by now, made by another process or, for "a/", by
  // the call for "a".
  return ::CreateDirectoryW(WideName(path).c_str(), nullptr) != 0 ||
         IsFolder(path);
}

bool EnterFolder(const std::string& path) {
  return ::SetCurrentDirectoryW(WideName(path).c_str()) != 0;
}

std::optional<std::string> MakeTempFolder(const std::string& prefix) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = prefix + RandomSuffix(attempt);
    // Creating the folder is also the test for a free name, so a returned folder is one that this
    // call made.
    if (::CreateDirectoryW(WideName(name).c_str(), nullptr)) return name;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

void RemoveTree(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES) return;
  const std::wstring wide = WideName(path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    // A junction or folder link is removed, never followed.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      // RemoveDirectoryW needs an empty folder, so the contents go first. ListFolder has closed
      // its search before the first deletion.
      for (const std::string& name : ListFolder(path)) {
        RemoveTree(path + "/" + name);
      }
    }
    ::RemoveDirectoryW(wide.c_str());
    return;
  }
  // DeleteFileW refuses a read-only file, so that attribute is cleared first and the others are
  // kept.
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    ::SetFileAttributesW(
        wide.c_str(),
        attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  }
  ::DeleteFileW(wide.c_str());
}

bool ReplaceByRename(const std::string& from, const std::string& to) {
  // MOVEFILE_REPLACE_EXISTING replaces `to` in one step on one volume;
  // onto another volume the file is first copied beside `to`.
  if (Replace(from, to)) return true;
  // The error is read at once, before another system call can change it.
  if (::GetLastError() != ERROR_NOT_SAME_DEVICE) return false;
  const std::optional<std::string> temp = TempBeside(to);
  if (!temp) return false;
  // `to` keeps its old contents until the finished copy is moved over it. If either step fails,
  // the temporary file is deleted and `from` stays.
  if (!CopyInto(from, *temp, false) || !Replace(*temp, to)) {
    ::DeleteFileW(WideName(*temp).c_str());
    return false;
  }
  ::DeleteFileW(WideName(from).c_str());
  return true;
}

bool AppendFile(const std::string& from, const std::string& to) {
  return CopyInto(from, to, true);
}

bool CopyReplacing(const std::string& from, const std::string& to) {
  const std::optional<std::string> temp = TempBeside(to);
  if (!temp) return false;
  if (!CopyInto(from, *temp, false) || !Replace(*temp, to)) {
    ::DeleteFileW(WideName(*temp).c_str());
    return false;
  }
  return true;
}

bool LinkFile(const std::string& target, const std::string& link) {
  // A hard link needs an existing file. A folder as target gives false; a missing target gives
  // true with no link made, so true does not prove that `link` exists.
  if (!IsRegularFile(target)) return !PathExists(target);
  return ::CreateHardLinkW(WideName(link).c_str(), WideName(target).c_str(),
                           nullptr) != 0;
}

bool LinksFolders() { return false; }

// Finds out by trial, because hard links depend on the file system: FAT, for one, has none. A
// folder where the test file cannot be made gives false.
bool LinksWorkIn(const std::string& folder) {
  const std::string file = folder + "/.link-test";
  const std::string link = folder + "/.link-test-2";
  const HANDLE made = OpenFile(file, GENERIC_WRITE, CREATE_ALWAYS);
  if (made == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(made);
  const bool linked = LinkFile(file, link);
  ::DeleteFileW(WideName(link).c_str());
  ::DeleteFileW(WideName(file).c_str());
  return linked;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::string* names[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    // Access 0 is enough to ask for a file's identity, and FILE_FLAG_BACKUP_SEMANTICS is needed to
    // open a folder.
    const HANDLE file =
        ::CreateFileW(WideName(*names[i]).c_str(), 0, kShareAll, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool read = ::GetFileInformationByHandle(file, &info[i]) != 0;
    ::CloseHandle(file);
    if (!read) return false;
  }
  // A file index is unique only within its volume, so the serial numbers must match too.
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::optional<timespec> ModificationTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WideName(path).c_str(), GetFileExInfoStandard,
                              &data)) {
    return std::nullopt;
  }
  return TimeOf(data.ftLastWriteTime);
}

bool SetModificationTime(const std::string& path, const timespec& when) {
  const HANDLE file = ::CreateFileW(
      WideName(path).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The reverse of TimeOf: one second after the epoch becomes 116444736010000000 ticks. Whatever
  // tv_nsec holds below 100 ns is lost.
  const unsigned long long ticks = static_cast<unsigned long long>(
      static_cast<long long>(when.tv_sec) * kTicksPerSecond +
      when.tv_nsec / 100 + kUnixEpochTicks);
  FILETIME written;
  written.dwLowDateTime = static_cast<DWORD>(ticks);
  written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  // The null pointers leave the creation and access times alone.
  const bool set = ::SetFileTime(file, nullptr, nullptr, &written) != 0;
  return ::CloseHandle(file) && set;
}

std::optional<unsigned long long> FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WideName(path).c_str(), GetFileExInfoStandard,
                              &data)) {
    return std::nullopt;
  }
  // The size comes in two 32-bit halves: a high half of 1 and a low half of 5 make 4294967301
  // bytes.
  return static_cast<unsigned long long>(data.nFileSizeHigh) << 32 |
         data.nFileSizeLow;
}

std::string AbsolutePath(std::string_view path) {
  const std::wstring wide = WideName(path.empty() ? "." : path);
  // The first call asks only for the size, which counts the closing null. The second returns the
  // length without it, so resizing to n drops the null.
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

bool IsSameOrInside(const std::string& inner, const std::string& outer) {
  // Without its closing slash "C:/" becomes "C:", and the next character of "C:/a" is then the "/"
  // that the last test wants. That test also keeps "C:/ab" out of "C:/a". Only "/" separates
  // folders here, the form that AbsolutePath gives.
  std::string_view base = outer;
  while (!base.empty() && base.ends_with('/')) base.remove_suffix(1);
  if (inner.size() < base.size() ||
      !dosname::EqualIgnoringCase(
          std::string_view(inner).substr(0, base.size()), base)) {
    return false;
  }
  return inner.size() == base.size() || inner[base.size()] == '/';
}

std::string LocalTimeText(const timespec& when) {
  std::tm local{};
  const std::time_t seconds = when.tv_sec;
  localtime_s(&local, &seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace publisher
