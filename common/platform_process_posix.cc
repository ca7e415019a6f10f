// Host system seam on POSIX systems, child processes: posix_spawn with a
// working folder, extra environment variables and a pipe for both output
// streams; waitpid and the stop signals.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>

#include "common/platform_process.h"

extern char** environ;

namespace platform {

namespace {

// The environment of the child: this process's, with every extra variable
// replacing one of the same name.
std::vector<std::string> ChildEnvironment(
    const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& add : extra) {
      if (add.compare(0, name.size(), name) == 0) replaced = true;
    }
    if (!replaced) env.emplace_back(text);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Started StartChild(const ChildCommand& command) {
  std::vector<std::string> args = {command.program};
  args.insert(args.end(), command.args.begin(), command.args.end());
  std::vector<std::string> env = ChildEnvironment(command.extra_env);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  // Both ends close on exec: a child started by another thread at the same
  // time keeps neither; this one gets the writing end as 1 and 2.
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {-1, 0, -1, errno};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  if (!command.cwd.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, command.cwd.c_str());
  }
  // The publisher ignores SIGPIPE and SIGXFSZ and holds back the stop
  // signals; its children get the defaults back, in a process group of
  // their own.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF |
                                            POSIX_SPAWN_SETSIGMASK |
                                            POSIX_SPAWN_SETPGROUP);

  pid_t pid = -1;
  const int failed = posix_spawn(&pid, command.program.c_str(), &actions,
                                 &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (failed != 0) {
    close(pipe_ends[0]);
    return {-1, 0, -1, failed};
  }
  return {static_cast<long>(pid), 0, pipe_ends[0], 0};
}

namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&set, signal_number);
  }
  return set;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits for the child `pid` to end: its exit code into `end`, or the
// error of a wait that failed.
void Reap(long pid, ChildEnd& end) {
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(static_cast<pid_t>(pid), &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    end.error = errno;
  } else {
    end.exit_code = ExitCode(status);
  }
}

}  // namespace

void HoldStopSignals() {
  std::signal(SIGCHLD, SIG_DFL);
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int TakeStopRequest(int milliseconds) {
  const sigset_t set = StopSignals();
  const timespec wait = {milliseconds / 1000,
                         static_cast<long>(milliseconds % 1000) * 1000000};
  // A wait that fails (an interruption) or ends without a request is no
  // request: the caller asks again.
  const int signal_number = sigtimedwait(&set, nullptr, &wait);
  return signal_number > 0 ? signal_number : 0;
}

ChildEnd WaitChild(const Started& child) {
  ChildEnd end;
  const int output = static_cast<int>(child.output);
  char block[4096];
  while (true) {
    const ssize_t n = read(output, block, sizeof block);
    if (n > 0) {
      end.output.append(block, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;  // a pipe that fails to read has nothing more to give
    }
  }
  close(output);
  Reap(child.pid, end);
  return end;
}

ChildEnd RunChild(const ChildCommand& command) {
  const Started started = StartChild(command);
  if (started.pid < 0) return {-1, started.error, {}};
  return WaitChild(started);
}

ChildEnd RunChildWithin(const ChildCommand& command,
                        const ChildLimits& limits) {
  const Started started = StartChild(command);
  if (started.pid < 0) return {-1, started.error, {}};
  ChildEnd end;
  const int output = static_cast<int>(started.output);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(limits.milliseconds);
  char block[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready = {output, POLLIN, 0};
    const int polled =
        left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {  // the time is up (or the pipe cannot be waited on)
      end.stopped = true;
      break;
    }
    const ssize_t n = read(output, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    end.output.append(block, static_cast<std::size_t>(n));
    if (end.output.size() > limits.most_output) {
      end.output.resize(limits.most_output);
      end.stopped = true;
      break;
    }
  }
  // Killed before its pipe closes, so that it ends by the kill and not by a
  // write into a closed pipe. It leads a process group of its own: what it
  // started goes too.
  if (end.stopped) kill(-static_cast<pid_t>(started.pid), SIGKILL);
  close(output);
  Reap(started.pid, end);
  return end;
}

long ProcessId() { return static_cast<long>(getpid()); }

std::string OwnProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string text(path, static_cast<std::size_t>(n));
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

std::string ProgramFileName(std::string_view name) { return std::string(name); }

bool IsRunnable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

char PathListSeparator() { return ':'; }

}  // namespace platform
