// What a child process that the tests started leaves: its standard output and
// standard error, read from two pipes at once, and how it ended. POSIX only,
// for the runners of program_run.cc and fault_run.h.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace e2e {

struct ChildOutput {
  int exit_code = -1;  // 128 + signal number when a signal ended it
  std::string out, err;
  bool hung = false;  // still running at the time limit, and killed
};

/// Drains the pipes `out_fd` and `err_fd` (-1: none) together, so that
/// neither can fill up and block the child, closes them and waits for the
/// child. With `seconds` above 0, a child whose pipes are still open then is
/// killed and counts as hung.
inline ChildOutput CollectChild(pid_t pid, int out_fd, int err_fd,
                                int seconds) {
  ChildOutput result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = (out_fd >= 0) + (err_fd >= 0);
  char chunk[65536];
  while (open_count > 0) {
    int timeout_ms = -1;
    if (seconds > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        kill(pid, SIGKILL);
        result.hung = true;
        break;
      }
      timeout_ms = static_cast<int>(left.count());
    }
    const int ready = poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.exit_code = 128 + WTERMSIG(status);
  }
  return result;
}

}  // namespace e2e
