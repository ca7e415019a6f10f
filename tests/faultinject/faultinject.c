/* Fault injector for the end-to-end tests: a library preloaded into a run of
 * a built program (LD_PRELOAD) that stands in front of the C library's file
 * calls. Names are matched by their last part ("pcboard.sql"); a descriptor
 * opened under a name is followed until it is closed, so reads, writes and
 * closes count for that name too.
 *
 * Configured by environment variables:
 *   FAULT_TRACE=PATH  appends "CALL NAME\n" to PATH for every call on a named
 *                     file (the trace itself is written with raw system
 *                     calls, so it is neither counted nor traced).
 *   FAULT_CALL=CALL   the call to hit: open read write close fstat stat lstat
 *                     rename link unlink futimens utimensat ftruncate opendir
 *   FAULT_FILE=NAME   the file it must be made on
 *   FAULT_NTH=N       its Nth occurrence on that file (from 1)
 *   FAULT_ERRNO=E     the errno number it fails with
 *   FAULT_MODE=MODE   fail       the Nth call fails with E (a failing close
 *                                still releases the descriptor, as on Linux)
 *                     short      the Nth write takes half of its bytes
 *                     shortfail  the Nth write takes half, the next write on
 *                                the file fails with E, later ones work
 *                     full       the Nth write takes half, then every write
 *                                on any named file fails with E (a disk
 *                                filling up)
 * A folder listing (opendir) is traced with the folder's whole name as the
 * program gave it ("." or "dirs/"), so that a test can tell which folders a
 * run listed and how often.
 * Without FAULT_CALL nothing fails. Nothing here allocates memory, so the
 * library works in front of a sanitizer runtime as well. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#define MAX_FDS 1024
#define MAX_NAME 128

static char fd_names[MAX_FDS][MAX_NAME]; /* "" when not followed */
static int trace_fd = -2;                /* -2: not opened yet, -1: none */
static int disk_full = 0;
static int fail_next_write_fd = -1;
static long hits = 0;

static const char* LastPart(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

static void Trace(const char* call, const char* name) {
  if (trace_fd == -2) {
    const char* path = getenv("FAULT_TRACE");
    trace_fd =
        path && *path
            ? (int)syscall(SYS_openat, AT_FDCWD, path,
                           O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)
            : -1;
  }
  if (trace_fd < 0) return;
  char line[MAX_NAME + 32];
  size_t n = 0;
  for (const char* p = call; *p && n < 20; ++p) line[n++] = *p;
  line[n++] = ' ';
  for (const char* p = name; *p && n < sizeof line - 1; ++p) line[n++] = *p;
  line[n++] = '\n';
  /* One write of the whole line: O_APPEND keeps lines of runs apart. */
  (void)syscall(SYS_write, trace_fd, line, n);
}

/* Called for every call on a named file. Gives 0 to let the call go through,
 * or the fault's mode. */
enum Fault { kNone, kFail, kShort, kShortFail, kFull };

static enum Fault Hit(const char* call, const char* name) {
  Trace(call, name);
  const char* want_call = getenv("FAULT_CALL");
  const char* want_file = getenv("FAULT_FILE");
  if (!want_call || !want_file || strcmp(call, want_call) != 0 ||
      strcmp(name, want_file) != 0) {
    return kNone;
  }
  const char* nth = getenv("FAULT_NTH");
  if (++hits != (nth ? atol(nth) : 1)) return kNone;
  const char* mode = getenv("FAULT_MODE");
  if (!mode || strcmp(mode, "fail") == 0) return kFail;
  if (strcmp(mode, "short") == 0) return kShort;
  if (strcmp(mode, "shortfail") == 0) return kShortFail;
  if (strcmp(mode, "full") == 0) return kFull;
  return kNone;
}

static int FaultErrno(void) {
  const char* err = getenv("FAULT_ERRNO");
  return err ? atoi(err) : EIO;
}

static const char* FdName(int fd) {
  return fd >= 0 && fd < MAX_FDS && fd_names[fd][0] ? fd_names[fd] : NULL;
}

static void Follow(int fd, const char* path) {
  if (fd < 0 || fd >= MAX_FDS) return;
  strncpy(fd_names[fd], LastPart(path), MAX_NAME - 1);
  fd_names[fd][MAX_NAME - 1] = '\0';
}

/* The next definition of a call: the C library's, or a sanitizer's. */
#define REAL(name)                      \
  static __typeof__(name)* real_##name; \
  if (!real_##name) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

/* ------------------------------------------------------------- opening */

static int OpenCommon(const char* which, int dirfd, const char* path, int flags,
                      mode_t mode) {
  if (Hit("open", LastPart(path)) == kFail) {
    errno = FaultErrno();
    return -1;
  }
  int fd;
  if (strcmp(which, "openat") == 0) {
    REAL(openat);
    fd = real_openat(dirfd, path, flags, mode);
  } else if (strcmp(which, "openat64") == 0) {
    REAL(openat64);
    fd = real_openat64(dirfd, path, flags, mode);
  } else if (strcmp(which, "open64") == 0) {
    REAL(open64);
    fd = real_open64(path, flags, mode);
  } else {
    REAL(open);
    fd = real_open(path, flags, mode);
  }
  if (fd >= 0) Follow(fd, path);
  return fd;
}

static mode_t ModeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenCommon("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenCommon("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenCommon("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenCommon("openat64", dirfd, path, flags, mode);
}

/* ------------------------------------------- calls on an open descriptor */

ssize_t read(int fd, void* buffer, size_t count) {
  REAL(read);
  const char* name = FdName(fd);
  if (name && Hit("read", name) != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_read(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count) {
  REAL(write);
  const char* name = FdName(fd);
  if (!name) return real_write(fd, buffer, count);
  const enum Fault fault = Hit("write", name);
  if (disk_full || fd == fail_next_write_fd) {
    fail_next_write_fd = -1;
    errno = FaultErrno();
    return -1;
  }
  switch (fault) {
    case kNone:
      break;
    case kFail:
      errno = FaultErrno();
      return -1;
    case kShortFail:
      fail_next_write_fd = fd;
      /* fall through */
    case kShort:
    case kFull:
      if (fault == kFull) disk_full = 1;
      if (count > 1) count /= 2;
      break;
  }
  return real_write(fd, buffer, count);
}

int close(int fd) {
  REAL(close);
  const char* name = FdName(fd);
  const enum Fault fault = name ? Hit("close", name) : kNone;
  if (fd >= 0 && fd < MAX_FDS) fd_names[fd][0] = '\0';
  const int result = real_close(fd);
  if (fault == kFail) {
    errno = FaultErrno();
    return -1;
  }
  return result;
}

int fstat(int fd, struct stat* info) {
  REAL(fstat);
  const char* name = FdName(fd);
  if (name && Hit("fstat", name) != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_fstat(fd, info);
}

int fstat64(int fd, struct stat64* info) {
  REAL(fstat64);
  const char* name = FdName(fd);
  if (name && Hit("fstat", name) != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_fstat64(fd, info);
}

int futimens(int fd, const struct timespec times[2]) {
  REAL(futimens);
  const char* name = FdName(fd);
  if (name && Hit("futimens", name) != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_futimens(fd, times);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate);
  const char* name = FdName(fd);
  if (name && Hit("ftruncate", name) != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_ftruncate(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  REAL(ftruncate64);
  const char* name = FdName(fd);
  if (name && Hit("ftruncate", name) != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_ftruncate64(fd, length);
}

/* ----------------------------------------------------- calls on a name */

/* Fails the call on `path` when it is the one to hit; the caller then
 * returns -1. */
static int NameFails(const char* call, const char* path) {
  if (Hit(call, LastPart(path)) == kNone) return 0;
  errno = FaultErrno();
  return 1;
}

int stat(const char* path, struct stat* info) {
  REAL(stat);
  return NameFails("stat", path) ? -1 : real_stat(path, info);
}

int stat64(const char* path, struct stat64* info) {
  REAL(stat64);
  return NameFails("stat", path) ? -1 : real_stat64(path, info);
}

int lstat(const char* path, struct stat* info) {
  REAL(lstat);
  return NameFails("lstat", path) ? -1 : real_lstat(path, info);
}

int lstat64(const char* path, struct stat64* info) {
  REAL(lstat64);
  return NameFails("lstat", path) ? -1 : real_lstat64(path, info);
}

int fstatat(int dirfd, const char* path, struct stat* info, int flags) {
  REAL(fstatat);
  const char* call = (flags & AT_SYMLINK_NOFOLLOW) ? "lstat" : "stat";
  return NameFails(call, path) ? -1 : real_fstatat(dirfd, path, info, flags);
}

int fstatat64(int dirfd, const char* path, struct stat64* info, int flags) {
  REAL(fstatat64);
  const char* call = (flags & AT_SYMLINK_NOFOLLOW) ? "lstat" : "stat";
  return NameFails(call, path) ? -1 : real_fstatat64(dirfd, path, info, flags);
}

int utimensat(int dirfd, const char* path, const struct timespec times[2],
              int flags) {
  REAL(utimensat);
  if (NameFails("utimensat", path)) return -1;
  return real_utimensat(dirfd, path, times, flags);
}

int rename(const char* from, const char* to) {
  REAL(rename);
  return NameFails("rename", from) ? -1 : real_rename(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  REAL(renameat);
  return NameFails("rename", from) ? -1
                                   : real_renameat(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to,
              unsigned flags) {
  REAL(renameat2);
  return NameFails("rename", from)
             ? -1
             : real_renameat2(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to) {
  REAL(link);
  return NameFails("link", from) ? -1 : real_link(from, to);
}

int unlink(const char* path) {
  REAL(unlink);
  return NameFails("unlink", path) ? -1 : real_unlink(path);
}

/* ------------------------------------------------------ folder listings */

DIR* opendir(const char* path) {
  REAL(opendir);
  if (Hit("opendir", path) != kNone) {
    errno = FaultErrno();
    return NULL;
  }
  return real_opendir(path);
}
