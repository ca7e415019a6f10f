// Host system seam on POSIX systems: the system calls behind the text-file
// layer, the DOS name lookup and the run log.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "common/platform.h"
#include "common/textfile.h"

namespace platform {
namespace {

// Makes `call` again for as long as a signal interrupts it (EINTR).
template <typename Call>
auto RetryInterrupted(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

std::string DirectoryPart(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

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

int Descriptor(File file) { return static_cast<int>(file); }

}  // namespace

// errno of the host -> input/output code:
//   ENOENT -> 2 "File not found", or 3 when the directory part is missing;
//   ENOTDIR, ENAMETOOLONG, ELOOP -> 3; EMFILE, ENFILE -> 4;
//   EACCES, EPERM, EISDIR, EEXIST, ETXTBSY, EBUSY -> 5; EBADF -> 6;
//   ENOSPC, EDQUOT, EFBIG -> 101 "Disk Full"; EROFS -> 150 (write-protected);
//   ENXIO, ENODEV -> 152 (not ready); EIO -> 162 (hardware failure);
//   anything else keeps its errno value, or 1000 + errno where that value is
//   one of the codes above.
int IoCode(int error, const std::string& host) {
  using namespace textfile;
  switch (error) {
    case ENOENT:
      return IsFolder(DirectoryPart(host)) ? kFileNotFound : kInvalidFilename;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kInvalidFilename;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
      return kDriveNotReady;
    case EIO:
      return kHardwareFailure;
  }
  const bool taken = (error >= 2 && error <= 6) || error == kInvalidDrive ||
                     (error >= 100 && error <= 106) ||
                     error == kWriteProtected || error == kDriveNotReady ||
                     error == kHardwareFailure;
  return taken ? 1000 + error : error;
}

bool IsNotFound(int error) { return error == ENOENT; }

Opened Open(const std::string& host, OpenMode mode) {
  const int fd = RetryInterrupted(
      [&] { return ::open(host.c_str(), FlagsOf(mode) | O_CLOEXEC, 0666); });
  if (fd < 0) return {kNoFile, errno};
  // A directory opens for reading here, but is no file to read.
  struct stat info;
  if (mode == OpenMode::kRead &&
      RetryInterrupted([&] { return ::fstat(fd, &info); }) == 0 &&
      S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {kNoFile, EISDIR};
  }
  return {fd, 0};
}

Transfer Read(File file, char* data, std::size_t size) {
  const ssize_t got =
      RetryInterrupted([&] { return ::read(Descriptor(file), data, size); });
  if (got < 0) return {0, errno};
  return {static_cast<std::size_t>(got), 0};
}

Transfer Write(File file, const char* data, std::size_t size) {
  const ssize_t put =
      RetryInterrupted([&] { return ::write(Descriptor(file), data, size); });
  if (put < 0) return {0, errno};
  return {static_cast<std::size_t>(put), 0};
}

int Close(File file) {
  // After an interrupted close the descriptor is gone all the same.
  if (::close(Descriptor(file)) != 0 && errno != EINTR) return errno;
  return 0;
}

int Size(File file, std::uint64_t& size) {
  struct stat info;
  if (RetryInterrupted([&] { return ::fstat(Descriptor(file), &info); }) != 0) {
    return errno;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

int Truncate(File file, std::uint64_t size) {
  const auto length = static_cast<off_t>(size);
  if (RetryInterrupted([&] { return ::ftruncate(Descriptor(file), length); }) !=
      0) {
    return errno;
  }
  return 0;
}

bool GetModificationTime(File file, timespec& when) {
  struct stat info;
  if (RetryInterrupted([&] { return ::fstat(Descriptor(file), &info); }) != 0) {
    return false;
  }
  when = info.st_mtim;
  return true;
}

bool SetModificationTime(File file, std::time_t when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  return RetryInterrupted(
             [&] { return ::futimens(Descriptor(file), times); }) == 0;
}

int SetModificationTimeOf(const std::string& host, std::time_t when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  if (RetryInterrupted(
          [&] { return ::utimensat(AT_FDCWD, host.c_str(), times, 0); }) != 0) {
    return errno;
  }
  return 0;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  // Never replaces an existing file, unlike a plain rename().
  if (RetryInterrupted([&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                           RENAME_NOREPLACE);
      }) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the no-replace rename: link() refuses an existing
  // target just as well.
  if (RetryInterrupted([&] { return ::link(from.c_str(), to.c_str()); }) != 0) {
    return errno;
  }
  if (RetryInterrupted([&] { return ::unlink(from.c_str()); }) != 0) {
    return errno;
  }
  return 0;
}

Entry Stat(const std::string& host) {
  struct stat info;
  if (RetryInterrupted([&] { return ::stat(host.c_str(), &info); }) != 0) {
    return {false, false, false, errno};
  }
  return {true, S_ISDIR(info.st_mode), (info.st_mode & 0222) == 0, 0};
}

bool EntryExists(const std::string& host) {
  struct stat info;
  return RetryInterrupted([&] { return ::lstat(host.c_str(), &info); }) == 0;
}

bool IsFolder(const std::string& host) {
  const Entry entry = Stat(host.empty() ? "." : host);
  return entry.exists && entry.folder;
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

std::optional<FolderId> FolderIdentity(const std::string& host) {
  struct stat info;
  if (RetryInterrupted([&] { return ::stat(host.c_str(), &info); }) != 0 ||
      !S_ISDIR(info.st_mode)) {
    return std::nullopt;
  }
  return FolderId{
      static_cast<std::uint64_t>(info.st_dev),
      static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::uint64_t>(info.st_size),
      ::faccessat(AT_FDCWD, host.c_str(), R_OK | X_OK, AT_EACCESS) == 0};
}

bool NamesIgnoreCase() { return false; }

bool BackslashSeparates() { return false; }

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

void PrepareRun() {
  // Standard streams pass their bytes unchanged here anyway.
  KeepStandardStreamsOpen();
  IgnoreWriteSignals();
}

void KeepStandardStreamsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one. Without a null
    // device the stream stays closed: nothing better can be done.
    const int null_fd =
        RetryInterrupted([] { return ::open("/dev/null", O_RDWR); });
    if (null_fd >= 0 && null_fd != fd) ::close(null_fd);
  }
}

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool ConsoleIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

void ClearConsole() { std::fputs("\x1b[H\x1b[2J", stderr); }

}  // namespace platform
