// Host system seam on POSIX systems: the system calls behind the text-file
// layer and the run log.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/platform.h"
#include "common/textfile.h"

namespace platform {
namespace {

std::string DirectoryPart(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

// Read-only as on DOS: no write bit for anybody, whoever runs the program.
bool IsReadOnly(const struct stat& info) { return (info.st_mode & 0222) == 0; }

int FlagsOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
      return O_RDONLY;
    case OpenMode::kCreate:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::kAppend:
      return O_WRONLY | O_APPEND;
    case OpenMode::kAppendOrCreate:
      return O_WRONLY | O_APPEND | O_CREAT;
  }
  return O_RDONLY;
}

}  // namespace

Opened Open(std::string_view name, OpenMode mode) {
  const std::string host = textfile::HostName(name);
  struct stat info;
  // Refuses to write into an existing directory or read-only file; a missing
  // one is left to the open.
  if (mode != OpenMode::kRead && ::stat(host.c_str(), &info) == 0 &&
      (S_ISDIR(info.st_mode) || IsReadOnly(info))) {
    return {kNoFile, textfile::kAccessDenied};
  }
  int fd;
  do {
    fd = ::open(host.c_str(), FlagsOf(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {kNoFile, textfile::IoCodeFromErrno(errno, name)};
  if (mode == OpenMode::kRead && ::fstat(fd, &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {kNoFile, textfile::kAccessDenied};
  }
  return {fd, 0};
}

Transfer Read(File file, char* data, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(static_cast<int>(file), data, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return {0, textfile::IoCodeFromErrno(errno, "")};
  return {static_cast<std::size_t>(got), 0};
}

Transfer Write(File file, const char* data, std::size_t size) {
  ssize_t put;
  do {
    put = ::write(static_cast<int>(file), data, size);
  } while (put < 0 && errno == EINTR);
  if (put < 0) return {0, textfile::IoCodeFromErrno(errno, "")};
  return {static_cast<std::size_t>(put), 0};
}

int Close(File file) {
  // After an interrupted close the descriptor is gone all the same.
  if (::close(static_cast<int>(file)) != 0 && errno != EINTR) {
    return textfile::IoCodeFromErrno(errno, "");
  }
  return 0;
}

int Size(File file, std::uint64_t& size) {
  struct stat info;
  if (::fstat(static_cast<int>(file), &info) != 0) {
    return textfile::IoCodeFromErrno(errno, "");
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

bool GetModificationTime(File file, timespec& when) {
  struct stat info;
  if (::fstat(static_cast<int>(file), &info) != 0) return false;
  when = info.st_mtim;
  return true;
}

bool SetModificationTime(File file, std::time_t when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  return ::futimens(static_cast<int>(file), times) == 0;
}

int Rename(std::string_view from, std::string_view to) {
  const std::string old_host = textfile::HostName(from);
  const std::string new_host = textfile::HostName(to);
  // Never replaces an existing file, unlike a plain rename().
  if (::renameat2(AT_FDCWD, old_host.c_str(), AT_FDCWD, new_host.c_str(),
                  RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return textfile::IoCodeFromErrno(errno, errno == EEXIST ? to : from);
  }
  // File systems without the no-replace rename: link() refuses an existing
  // target just as well.
  if (::link(old_host.c_str(), new_host.c_str()) != 0 ||
      ::unlink(old_host.c_str()) != 0) {
    return textfile::IoCodeFromErrno(errno, from);
  }
  return 0;
}

bool Search(std::string_view name) {
  const std::string host = textfile::HostName(name);
  const std::size_t slash = host.rfind('/');
  const std::string last =
      slash == std::string::npos ? host : host.substr(slash + 1);
  if (last.find_first_of("*?") == std::string::npos) {
    struct stat info;
    return !host.empty() && ::lstat(host.c_str(), &info) == 0;
  }
  DIR* dir = ::opendir(DirectoryPart(host).c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (textfile::MatchesWildcard(last, entry_name)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool EntryExists(const std::string& host) {
  struct stat info;
  return ::lstat(host.c_str(), &info) == 0;
}

bool IsFolder(const std::string& host) {
  struct stat info;
  return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> FolderEntries(const std::string& host) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(host.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

void PrepareRun() {}

bool ConsoleIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

void ClearConsole() { std::fputs("\x1b[H\x1b[2J", stderr); }

}  // namespace platform
