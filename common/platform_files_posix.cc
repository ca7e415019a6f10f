// Host system seam on POSIX systems, files and folders: the system calls
// behind the text-file layer, the DOS name lookup, the run log and the
// publisher's own file work.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "common/platform.h"
#include "common/textfile.h"

namespace platform {
namespace {

// Makes `call` again for as long as a signal interrupts it (EINTR).
template <typename Call>
auto RetryInterrupted(Call call) {
  // The type follows the wrapped call: int for most, ssize_t for read and write. It suits only
  // calls that report failure as a negative value with the reason in errno. Nothing runs after the
  // last attempt, so callers can read errno straight after this returns.
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// "logs/a.txt" gives "logs", a bare "a.txt" gives "." and "/a.txt" gives "/", since cutting at the
// slash would leave an empty name there.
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
    case OpenMode::kCreateNew:
      // O_EXCL refuses a symbolic link of that name, wherever it leads.
      return O_WRONLY | O_CREAT | O_EXCL;
    case OpenMode::kUpdate:
      return O_RDWR | O_CREAT;
    case OpenMode::kUpdatePlain:
      // O_NOFOLLOW refuses a link (ELOOP); O_NONBLOCK keeps a FIFO or a
      // device from holding the open up before it is refused below.
      return O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK;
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
      // ENOENT does not say which part of the path is missing, so the directory is looked up
      // separately. That lookup may change errno, which does no harm because the error came in as
      // an argument.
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
  // An errno that equals one of the report's own codes would be misread, so it is moved up by
  // 1000. On Linux ESRCH is 3 and becomes 1003, and ENETDOWN is 100 and becomes 1100, while a
  // number outside the set passes unchanged.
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
  if (mode == OpenMode::kUpdatePlain) {
    const int looked = RetryInterrupted([&] { return ::fstat(fd, &info); });
    const int error = looked != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error != 0) {
      ::close(fd);
      return {kNoFile, error};
    }
    // Reads and writes of the plain file wait as usual.
    if (const int flags = ::fcntl(fd, F_GETFL);
        flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const int failed = errno;
      ::close(fd);
      return {kNoFile, failed};
    }
  }
  return {fd, 0};
}

Transfer Read(File file, char* data, std::size_t size) {
  const ssize_t got =
      RetryInterrupted([&] { return ::read(Descriptor(file), data, size); });
  // The negative case must leave before the cast: -1 as an unsigned size would look like an
  // enormous transfer.
  if (got < 0) return {0, errno};
  return {static_cast<std::size_t>(got), 0};
}

Transfer Write(File file, const char* data, std::size_t size) {
  const ssize_t put =
      RetryInterrupted([&] { return ::write(Descriptor(file), data, size); });
  if (put < 0) return {0, errno};
  return {static_cast<std::size_t>(put), 0};
}

// This is the one descriptor call here that must not go through RetryInterrupted: the number may
// already belong to a newly opened file, and a second close would hit that one.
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
  // Reached only on success, so after an error the caller's variable still holds its earlier
  // value.
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

// The file must be open for writing. ftruncate() leaves the file position where it was, so unless
// the file was opened for appending, a later write from beyond the new end leaves a gap of zeros.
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
  // The first element is the access time, which UTIME_OMIT leaves alone; the second is the
  // modification time, with zero nanoseconds.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  return RetryInterrupted(
             [&] { return ::futimens(Descriptor(file), times); }) == 0;
}

int SetModificationTimeOf(const std::string& host, std::time_t when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  // The flags argument 0 makes utimensat() follow a symbolic link, so the time of the file behind
  // it changes, not that of the link.
  if (RetryInterrupted(
          [&] { return ::utimensat(AT_FDCWD, host.c_str(), times, 0); }) != 0) {
    return errno;
  }
  return 0;
}

bool MakeWholeNewFile(const std::string& folder, const std::string& path,
                      std::string_view bytes, unsigned permissions) {
#ifdef O_TMPFILE
  const int fd = RetryInterrupted([&] {
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  });
  if (fd < 0) return false;
  bool whole = true;
  for (std::size_t at = 0; whole && at < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (wrote < 0 && errno == EINTR) continue;
    whole = wrote > 0;
    if (whole) at += static_cast<std::size_t>(wrote);
  }
  // Named through /proc, as linkat with AT_EMPTY_PATH asks for a privilege;
  // an existing `path` is refused, never replaced.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  whole = whole && ::fchmod(fd, static_cast<mode_t>(permissions)) == 0 &&
          ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(),
                   AT_SYMLINK_FOLLOW) == 0;
  ::close(fd);
  return whole;
#else
  (void)folder;
  (void)path;
  (void)bytes;
  (void)permissions;
  return false;
#endif
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  // Never replaces an existing file, unlike a plain rename().
  if (RetryInterrupted([&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                           RENAME_NOREPLACE);
      }) == 0) {
    return 0;
  }
  // Only these two errors lead to the second way, as they can mean that the flag or the call is
  // not supported. Others, such as EEXIST for a taken name, are the final answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the no-replace rename: link() refuses an existing
  // target just as well.
  if (RetryInterrupted([&] { return ::link(from.c_str(), to.c_str()); }) != 0) {
    return errno;
  }
  // The new name is in place before the old one goes, so the file is never without a name; for a
  // moment it has both.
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
  // The mask 0222 covers the write bits of owner, group and others. Mode 0444 leaves 0 and counts
  // as read-only; 0644 leaves 0200 and does not.
  return {true, S_ISDIR(info.st_mode), (info.st_mode & 0222) == 0, 0};
}

bool EntryExists(const std::string& host) {
  struct stat info;
  return RetryInterrupted([&] { return ::lstat(host.c_str(), &info); }) == 0;
}

bool IsFolder(const std::string& host) {
  // An empty name stands for the current folder, whereas stat() would refuse it with ENOENT.
  const Entry entry = Stat(host.empty() ? "." : host);
  return entry.exists && entry.folder;
}

std::optional<FolderId> FolderIdentity(const std::string& host) {
  struct stat info;
  if (RetryInterrupted([&] { return ::stat(host.c_str(), &info); }) != 0 ||
      !S_ISDIR(info.st_mode)) {
    return std::nullopt;
  }
  // Listing needs the read bit and lookup by name the search bit, so both are asked for at once.
  // AT_EACCESS tests with the effective user and group, the ones that file calls use, instead of
  // the real ones.
  return FolderId{
      static_cast<std::uint64_t>(info.st_dev),
      static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::uint64_t>(info.st_size),
      ::faccessat(AT_FDCWD, host.c_str(), R_OK | X_OK, AT_EACCESS) == 0};
}

bool NamesIgnoreCase() { return false; }

bool BackslashSeparates() { return false; }

int SetExactModificationTimeOf(const std::string& host, const timespec& when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, when};
  if (RetryInterrupted(
          [&] { return ::utimensat(AT_FDCWD, host.c_str(), times, 0); }) != 0) {
    return errno;
  }
  return 0;
}

int Replace(const std::string& from, const std::string& to) {
  if (RetryInterrupted([&] { return ::rename(from.c_str(), to.c_str()); }) !=
      0) {
    return errno;
  }
  return 0;
}

EntryInfo Inspect(const std::string& host, bool follow_links) {
  struct stat info;
  // With stat() a link that leads nowhere fails with ENOENT, and kLink cannot come out; with
  // lstat() the same link succeeds as kLink.
  const int failed = RetryInterrupted([&] {
    return follow_links ? ::stat(host.c_str(), &info)
                        : ::lstat(host.c_str(), &info);
  });
  EntryInfo entry;
  if (failed != 0) {
    entry.error = errno;
    return entry;
  }
  entry.kind = S_ISREG(info.st_mode)   ? Kind::kFile
               : S_ISDIR(info.st_mode) ? Kind::kFolder
               : S_ISLNK(info.st_mode) ? Kind::kLink
                                       : Kind::kOther;
  entry.id = {static_cast<std::uint64_t>(info.st_dev),
              static_cast<std::uint64_t>(info.st_ino)};
  entry.size = static_cast<std::uint64_t>(info.st_size);
  entry.modified = info.st_mtim;
  // The mask drops the file type, which shares the field, and keeps the permission, set-id and
  // sticky bits: 0100644 becomes 0644.
  entry.permissions = static_cast<unsigned>(info.st_mode & 07777);
  return entry;
}

FolderListing ListFolder(const std::string& host) {
  FolderListing listing;
  DIR* dir = ::opendir(host.empty() ? "." : host.c_str());
  if (dir == nullptr) {
    listing.error = errno;
    return listing;
  }
  while (true) {
    // It has to be cleared before every readdir(), which leaves errno alone at the end of the
    // folder; an older value would pass for a failure. Names gathered before a real failure stay
    // in the listing beside the error.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      // readdir gives null at the end and on a failure; errno tells which.
      if (errno != 0) listing.error = errno;
      break;
    }
    // The view points into storage that the next readdir() may overwrite, so the name is copied
    // into the list within the same round.
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") listing.names.emplace_back(name);
  }
  ::closedir(dir);
  return listing;
}

int MakeFolder(const std::string& host) {
  if (RetryInterrupted([&] { return ::mkdir(host.c_str(), 0777); }) != 0) {
    return errno;
  }
  return 0;
}

int RemoveFile(const std::string& host) {
  if (RetryInterrupted([&] { return ::unlink(host.c_str()); }) != 0) {
    return errno;
  }
  return 0;
}

int RemoveFolder(const std::string& host) {
  if (RetryInterrupted([&] { return ::rmdir(host.c_str()); }) != 0) {
    return errno;
  }
  return 0;
}

// symlink() stores the target as plain text and does not check that it exists. A relative target
// is later resolved from the folder that holds the link, not from the current folder.
int MakeLink(const std::string& target, const std::string& link) {
  if (RetryInterrupted(
          [&] { return ::symlink(target.c_str(), link.c_str()); }) != 0) {
    return errno;
  }
  return 0;
}

bool LinksFolders() { return true; }

// The current folder belongs to the whole process, so every relative name used afterwards, in any
// thread, starts from the new one.
int EnterFolder(const std::string& host) {
  if (RetryInterrupted([&] { return ::chdir(host.c_str()); }) != 0) {
    return errno;
  }
  return 0;
}

int SetPermissions(const std::string& host, unsigned permissions) {
  if (RetryInterrupted([&] {
        return ::chmod(host.c_str(), static_cast<mode_t>(permissions));
      }) != 0) {
    return errno;
  }
  return 0;
}

unsigned NewFilePermissions() {
  // The umask can only be read by setting it: set it back at once. The
  // publisher asks before it starts any child or thread.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  // A umask of 022 gives 0644, and one of 077 gives 0600.
  return 0666u & ~static_cast<unsigned>(mask);
}

// Splits the path at each "/" and keeps a stack of parts, with ".." removing the last one.
// "/a//b/../c/." leaves a and c and gives "/a/c".
std::string AbsolutePath(std::string_view path) {
  std::string full;
  if (!path.starts_with("/")) {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) != nullptr) full = here;
    full += "/";
  }
  full.append(path);
  // The parts are views into `full`, which must not change from here until `clean` is built.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view()
                                           : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with nothing left to remove is dropped, so "/../x" gives "/x".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string clean;
  for (std::string_view part : parts) {
    clean += "/";
    clean += part;
  }
  return clean.empty() ? "/" : clean;
}

std::string RealPath(const std::string& host) {
  char* resolved = ::realpath(host.c_str(), nullptr);
  if (resolved == nullptr) return {};
  // realpath() allocated the buffer because it was given null, so the text is copied first and the
  // buffer then freed here.
  std::string path(resolved);
  ::free(resolved);
  return path;
}

// A common beginning is not enough: the next character must be "/". With outer "/srv/board",
// "/srv/board2" fails because its character at index 10 is "2". The root is handled first, as it
// already ends in the slash this test looks for.
bool IsSameOrInside(const std::string& inner, const std::string& outer) {
  if (outer == "/") return true;
  return inner == outer ||
         (inner.starts_with(outer) && inner.size() > outer.size() &&
          inner[outer.size()] == '/');
}

// flock() ties the lock to this opening of the file, so a second Open of the same file is refused
// even within one process.
int TryLock(File file) {
  if (RetryInterrupted(
          [&] { return ::flock(Descriptor(file), LOCK_EX | LOCK_NB); }) != 0) {
    return errno;
  }
  return 0;
}

bool IsAlreadyThere(int error) { return error == EEXIST; }

bool IsCrossDevice(int error) { return error == EXDEV; }

int DiskFullError() { return ENOSPC; }

// POSIX lets these two names have different values, so both are tested.
bool IsBusy(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

std::string ErrorText(int error) { return std::strerror(error); }

// localtime_r() fills the caller's own structure, where localtime() would share one between all
// callers.
std::tm LocalTime(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

}  // namespace platform
