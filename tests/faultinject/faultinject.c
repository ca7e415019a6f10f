/* Fault injector for the end-to-end tests: a library preloaded into a run of
 * a built program (LD_PRELOAD) that stands in front of the C library's file,
 * folder and process calls. Names are matched by their last part
 * ("pcboard.sql"), a folder by the last part of its name without a
 * trailing "/" ("dirs/" is "dirs"); a descriptor opened under a name (and a
 * folder opened with opendir) is followed until it is closed, so reads,
 * writes and closes count for that name too. Standard output and error count as "<stdout>"
 * and "<stderr>".
 *
 * Configured by environment variables:
 *   FAULT_PROGRAM=NAME  acts (traces and fails) only in a process whose
 *                     program name is NAME ("quilldex-publish"), so that the
 *                     programs it starts, which inherit the preload and the
 *                     environment, run clean; unset: in every process
 *   FAULT_TRACE=PATH  appends "CALL NAME\n" to PATH for every call on a named
 *                     file, and "! CALL NAME\n" where a fault is made (the
 *                     trace itself is written with raw system calls, so it is
 *                     neither counted nor traced)
 *   FAULT_CALL=CALL   the call to hit: open (create for an open with O_CREAT
 *                     and O_EXCL) read write close fstat stat lstat rename
 *                     (rename, renameat, renameat2) link unlink mkdir rmdir
 *                     symlink chmod (chmod, fchmod) futimens utimensat
 *                     ftruncate opendir readdir flock spawn (posix_spawn,
 *                     on the program's name) wait (waitpid, on "child")
 *                     sigwait (sigtimedwait, sigwaitinfo, on "signals");
 *                     "*" for any of them
 *   FAULT_FILE=NAME   the name it must be made on, where "*" stands for any
 *                     run of characters ("run-*"); "*" or unset for any
 *   FAULT_NTH=N       its Nth occurrence (from 1)
 *   FAULT_ERRNO=E     the errno number it fails with (posix_spawn gives it
 *                     back as its result)
 *   FAULT_MODE=MODE   fail       the Nth call fails with E (a failing close
 *                                still releases the descriptor, as on Linux)
 *                     short      the Nth write takes half of its bytes
 *                     shortfail  the Nth write takes half, the next write on
 *                                the file fails with E, later ones work
 *                     full       the Nth write takes half, then every write
 *                                on any named file fails with E (a disk
 *                                filling up; standard output and error are
 *                                no files on that disk)
 *                     kill       the process ends by SIGKILL at the Nth
 *                                call, before making it
 *   FAULT_CALL2, FAULT_FILE2, FAULT_NTH2, FAULT_ERRNO2, FAULT_MODE2
 *                     a second fault, counted only from the call after the
 *                     first fault was made: "a second failure after the
 *                     first" (fail, short, shortfail or kill)
 * Without FAULT_CALL nothing fails. Nothing here allocates memory, so the
 * library works in front of a sanitizer runtime as well. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#define MAX_FDS 1024
#define MAX_NAME 128
#define MAX_DIRS 64

static char fd_names[MAX_FDS][MAX_NAME]; /* "" when not followed */
static int trace_fd = -2;                /* -2: not opened yet, -1: none */
static int active = -1;                  /* -1: FAULT_PROGRAM not read yet */
static int disk_full = 0;
static int disk_full_errno = 0;
static int fail_next_write_fd = -1;
static int fail_next_write_errno = 0;
/* The errno of the fault made on this call, the calling thread's. */
static __thread int hit_errno = 0;
/* The lock of the counts, the fault state and the folder streams: the
 * publisher makes its calls from several threads at once. */
static pthread_mutex_t state_lock = PTHREAD_MUTEX_INITIALIZER;
static int first_made = 0;

/* Folders opened with opendir, by their stream. */
static struct {
  DIR* dir;
  char name[MAX_NAME];
} dir_names[MAX_DIRS];

/* The two faults a run may ask for, each with its own count. */
struct Wanted {
  const char *call, *file, *nth, *err, *mode; /* the variables' names */
  long hits;
};
static struct Wanted wanted[2] = {
    {"FAULT_CALL", "FAULT_FILE", "FAULT_NTH", "FAULT_ERRNO", "FAULT_MODE", 0},
    {"FAULT_CALL2", "FAULT_FILE2", "FAULT_NTH2", "FAULT_ERRNO2", "FAULT_MODE2",
     0}};

static const char* LastPart(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

/* True in the process the faults are meant for. */
static int Active(void) {
  if (active < 0) {
    const char* program = getenv("FAULT_PROGRAM");
    active = !program || !*program ||
             strcmp(program, program_invocation_short_name) == 0;
  }
  return active;
}

static void Trace(const char* mark, const char* call, const char* name) {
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
  for (const char* p = mark; *p && n < 4; ++p) line[n++] = *p;
  for (const char* p = call; *p && n < 24; ++p) line[n++] = *p;
  line[n++] = ' ';
  for (const char* p = name; *p && n < sizeof line - 1; ++p) line[n++] = *p;
  line[n++] = '\n';
  /* One write of the whole line: O_APPEND keeps lines of runs apart. */
  (void)syscall(SYS_write, trace_fd, line, n);
}

/* Called for every call on a named file. Gives 0 to let the call go through,
 * or the fault's mode (with its errno in hit_errno). */
enum Fault { kNone, kFail, kShort, kShortFail, kFull };

/* `text` matches `pattern`, in which "*" stands for any run of characters. */
static int Glob(const char* pattern, const char* text) {
  if (!*pattern) return !*text;
  if (*pattern == '*') {
    for (;; ++text) {
      if (Glob(pattern + 1, text)) return 1;
      if (!*text) return 0;
    }
  }
  return *text && *pattern == *text && Glob(pattern + 1, text + 1);
}

/* An unset or empty pattern matches anything. */
static int Matches(const char* pattern, const char* text) {
  return !pattern || !*pattern || Glob(pattern, text);
}

/* Whether this call is the one `w` asks for, counting it when it fits. */
static int IsWanted(struct Wanted* w, const char* call, const char* name) {
  const char* want_call = getenv(w->call);
  if (!want_call || !*want_call || !Matches(want_call, call) ||
      !Matches(getenv(w->file), name)) {
    return 0;
  }
  const char* nth = getenv(w->nth);
  return ++w->hits == (nth ? atol(nth) : 1);
}

static enum Fault HitLocked(const char* call, const char* name) {
  if (!Active()) return kNone;
  Trace("", call, name);
  /* The second fault counts only the calls after the first was made. */
  struct Wanted* w = IsWanted(&wanted[0], call, name) ? &wanted[0]
                     : first_made && IsWanted(&wanted[1], call, name)
                         ? &wanted[1]
                         : NULL;
  if (!w) return kNone;
  first_made = 1;
  const char* err = getenv(w->err);
  hit_errno = err ? atoi(err) : EIO;
  Trace("! ", call, name);
  const char* mode = getenv(w->mode);
  if (!mode || strcmp(mode, "fail") == 0) return kFail;
  if (strcmp(mode, "short") == 0) return kShort;
  if (strcmp(mode, "shortfail") == 0) return kShortFail;
  if (strcmp(mode, "full") == 0) return kFull;
  if (strcmp(mode, "kill") == 0) (void)syscall(SYS_kill, getpid(), SIGKILL);
  return kNone;
}

static enum Fault Hit(const char* call, const char* name) {
  pthread_mutex_lock(&state_lock);
  const enum Fault fault = HitLocked(call, name);
  pthread_mutex_unlock(&state_lock);
  return fault;
}

static int FaultErrno(void) { return hit_errno; }

static const char* FdName(int fd) {
  return fd >= 0 && fd < MAX_FDS && fd_names[fd][0] ? fd_names[fd] : NULL;
}

/* The name a write on `fd` counts for: its file's, or the console's. */
static const char* WriteName(int fd, int* console) {
  const char* name = FdName(fd);
  *console = !name && (fd == 1 || fd == 2);
  if (*console) name = fd == 1 ? "<stdout>" : "<stderr>";
  return name;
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
  const int exclusive = (flags & O_CREAT) && (flags & O_EXCL);
  if (Hit(exclusive ? "create" : "open", LastPart(path)) == kFail) {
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
  int console = 0;
  const char* name = WriteName(fd, &console);
  if (!name) return real_write(fd, buffer, count);
  const enum Fault fault = Hit("write", name);
  int fail_errno = 0;
  pthread_mutex_lock(&state_lock);
  if ((disk_full && !console) || fd == fail_next_write_fd) {
    fail_errno =
        fd == fail_next_write_fd ? fail_next_write_errno : disk_full_errno;
    fail_next_write_fd = -1;
  } else {
    switch (fault) {
      case kNone:
        break;
      case kFail:
        fail_errno = FaultErrno();
        break;
      case kShortFail:
        fail_next_write_fd = fd;
        fail_next_write_errno = FaultErrno();
        /* fall through */
      case kShort:
      case kFull:
        if (fault == kFull) {
          disk_full = 1;
          disk_full_errno = FaultErrno();
        }
        if (count > 1) count /= 2;
        break;
    }
  }
  pthread_mutex_unlock(&state_lock);
  if (fail_errno != 0) {
    errno = fail_errno;
    return -1;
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

/* --------------------------------------------- folders, links and modes */

int mkdir(const char* path, mode_t mode) {
  REAL(mkdir);
  return NameFails("mkdir", path) ? -1 : real_mkdir(path, mode);
}

int rmdir(const char* path) {
  REAL(rmdir);
  return NameFails("rmdir", path) ? -1 : real_rmdir(path);
}

int symlink(const char* target, const char* path) {
  REAL(symlink);
  return NameFails("symlink", path) ? -1 : real_symlink(target, path);
}

int chmod(const char* path, mode_t mode) {
  REAL(chmod);
  return NameFails("chmod", path) ? -1 : real_chmod(path, mode);
}

int fchmod(int fd, mode_t mode) {
  REAL(fchmod);
  const char* name = FdName(fd);
  if (name && Hit("chmod", name) != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_fchmod(fd, mode);
}

int flock(int fd, int operation) {
  REAL(flock);
  const char* name = FdName(fd);
  if (name && Hit("flock", name) != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_flock(fd, operation);
}

/* The name stays until the stream is closed, by the thread that reads it. */
static const char* DirName(DIR* dir) {
  const char* name = NULL;
  pthread_mutex_lock(&state_lock);
  for (int i = 0; i < MAX_DIRS && !name; ++i) {
    if (dir_names[i].dir == dir) name = dir_names[i].name;
  }
  pthread_mutex_unlock(&state_lock);
  return name;
}

/* A folder by the last part of its name, trailing "/" left out: "dirs/"
 * is "dirs", "." stays ".". */
static void FolderPart(const char* path, char* part) {
  size_t end = strlen(path);
  while (end > 1 && path[end - 1] == '/') --end;
  size_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  size_t n = end - start < MAX_NAME - 1 ? end - start : MAX_NAME - 1;
  memcpy(part, path + start, n);
  part[n] = '\0';
}

DIR* opendir(const char* path) {
  REAL(opendir);
  char name[MAX_NAME];
  FolderPart(path, name);
  if (Hit("opendir", name) != kNone) {
    errno = FaultErrno();
    return NULL;
  }
  DIR* dir = real_opendir(path);
  pthread_mutex_lock(&state_lock);
  for (int i = 0; dir && i < MAX_DIRS; ++i) {
    if (dir_names[i].dir) continue;
    dir_names[i].dir = dir;
    memcpy(dir_names[i].name, name, strlen(name) + 1); /* < MAX_NAME */
    break;
  }
  pthread_mutex_unlock(&state_lock);
  return dir;
}

struct dirent* readdir(DIR* dir) {
  REAL(readdir);
  const char* name = DirName(dir);
  if (name && Hit("readdir", name) != kNone) {
    errno = FaultErrno();
    return NULL;
  }
  return real_readdir(dir);
}

struct dirent64* readdir64(DIR* dir) {
  REAL(readdir64);
  const char* name = DirName(dir);
  if (name && Hit("readdir", name) != kNone) {
    errno = FaultErrno();
    return NULL;
  }
  return real_readdir64(dir);
}

int closedir(DIR* dir) {
  REAL(closedir);
  pthread_mutex_lock(&state_lock);
  for (int i = 0; i < MAX_DIRS; ++i) {
    if (dir_names[i].dir == dir) dir_names[i].dir = NULL;
  }
  pthread_mutex_unlock(&state_lock);
  return real_closedir(dir);
}

/* ------------------------------------------------------------ processes */

/* A pipe is no named file: whatever its descriptors followed before goes. */
int pipe2(int fds[2], int flags) {
  REAL(pipe2);
  const int result = real_pipe2(fds, flags);
  for (int i = 0; result == 0 && i < 2; ++i) {
    if (fds[i] >= 0 && fds[i] < MAX_FDS) fd_names[fds[i]][0] = '\0';
  }
  return result;
}

int posix_spawn(pid_t* pid, const char* path,
                const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[],
                char* const envp[]) {
  REAL(posix_spawn);
  /* posix_spawn gives its error back, errno stays. */
  if (Hit("spawn", LastPart(path)) != kNone) return FaultErrno();
  return real_posix_spawn(pid, path, actions, attributes, argv, envp);
}

pid_t waitpid(pid_t pid, int* status, int options) {
  REAL(waitpid);
  if (Hit("wait", "child") != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_waitpid(pid, status, options);
}

int sigtimedwait(const sigset_t* set, siginfo_t* info,
                 const struct timespec* timeout) {
  REAL(sigtimedwait);
  if (Hit("sigwait", "signals") != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_sigtimedwait(set, info, timeout);
}

int sigwaitinfo(const sigset_t* set, siginfo_t* info) {
  REAL(sigwaitinfo);
  if (Hit("sigwait", "signals") != kNone) {
    errno = FaultErrno();
    return -1;
  }
  return real_sigwaitinfo(set, info);
}
