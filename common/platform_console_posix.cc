// Host system seam on POSIX systems, the process and its console.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "common/platform_console.h"

namespace platform {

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
    int null_fd;
    do {
      null_fd = ::open("/dev/null", O_RDWR);
    } while (null_fd < 0 && errno == EINTR);
    if (null_fd >= 0 && null_fd != fd) ::close(null_fd);
  }
}

void IgnoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ConsoleIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

void ClearConsole() { WriteAll(STDERR_FILENO, "\x1b[H\x1b[2J"); }

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

const char* Environment(const char* name) { return std::getenv(name); }

}  // namespace platform
