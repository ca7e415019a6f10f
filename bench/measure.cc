// Runs one command and prints what it cost: wall time, user and system CPU
// time in seconds (to the microsecond, from the kernel's own accounting of
// the child) and its peak resident size in KB, on one line:
//
//   measure COMMAND [ARG...]      prints "WALL USER SYSTEM PEAK_KB STATUS"
//
// STATUS is the command's exit code (128 plus the signal's number when a
// signal ended it). The command's own output goes where measure's goes; a
// command that fails makes measure fail.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: measure COMMAND [ARG...]\n");
    return 2;
  }
  const double start = Now();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  int status;
  rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 1;
  const double wall = Now() - start;
  const int code = WIFEXITED(status)     ? WEXITSTATUS(status)
                   : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                         : 1;
  std::printf("%.6f %.6f %.6f %ld %d\n", wall, Seconds(usage.ru_utime),
              Seconds(usage.ru_stime), usage.ru_maxrss, code);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
