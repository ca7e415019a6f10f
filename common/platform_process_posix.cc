// Host system seam on POSIX systems, child processes: posix_spawn with a
// working folder, extra environment variables and a log file for both output
// streams; waitpid and the stop signals.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

Started StartChild(const ChildCommand& command, Children& children) {
  std::vector<std::string> args = {command.program};
  args.insert(args.end(), command.args.begin(), command.args.end());
  std::vector<std::string> env = ChildEnvironment(command.extra_env);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, command.log_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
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
  if (failed != 0) return {-1, failed};
  children.running.push_back({static_cast<long>(pid), 0});
  return {static_cast<long>(pid), 0};
}

namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) {
    sigaddset(&set, signal_number);
  }
  return set;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Takes the child out of the set of running ones.
void Forget(Children& children, long pid) {
  std::erase_if(children.running,
                [pid](const RunningChild& child) { return child.pid == pid; });
}

}  // namespace

void HoldStopSignals() {
  std::signal(SIGCHLD, SIG_DFL);
  const sigset_t set = StopSignals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

ChildEnd WaitAnyChild(Children& children) {
  if (children.running.empty()) return {-1, -1, 0};
  sigset_t held;
  sigprocmask(SIG_BLOCK, nullptr, &held);
  const bool stop_signals_held = sigismember(&held, SIGINT) == 1;
  const sigset_t wanted = StopSignals();
  if (stop_signals_held) {
    // A stop signal that came while children kept ending is seen first.
    sigset_t stops = wanted;
    sigdelset(&stops, SIGCHLD);
    const timespec now = {0, 0};
    const int pending = sigtimedwait(&stops, nullptr, &now);
    if (pending > 0) return {kStopSignal, pending, 0};
  }
  while (true) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, stop_signals_held ? WNOHANG : 0);
    if (pid > 0) {
      Forget(children, static_cast<long>(pid));
      return {static_cast<long>(pid), ExitCode(status), 0};
    }
    if (pid < 0 && errno == EINTR) continue;
    if (pid < 0) return {-1, -1, errno};
    // No child has ended yet: SIGCHLD says when one does. It is held back,
    // so an end between waitpid and here is not missed.
    const int signal_number = sigwaitinfo(&wanted, nullptr);
    if (signal_number == SIGINT || signal_number == SIGTERM ||
        signal_number == SIGHUP) {
      return {kStopSignal, signal_number, 0};
    }
  }
}

Children::~Children() {
  for (const RunningChild& child : running) {
    int status = 0;
    while (waitpid(static_cast<pid_t>(child.pid), &status, 0) < 0 &&
           errno == EINTR) {
    }
  }
}

Finished RunChild(const ChildCommand& command) {
  Children children;
  const Started started = StartChild(command, children);
  if (started.pid < 0) return {-1, started.error};
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(static_cast<pid_t>(started.pid), &status, 0);
  } while (waited < 0 && errno == EINTR);
  children.running.clear();
  if (waited < 0) return {-1, errno};
  return {ExitCode(status), 0};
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
