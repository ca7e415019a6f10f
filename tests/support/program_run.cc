// The program runner of the tests on POSIX systems: the environment and the
// command made first, then fork, the streams set up, exec, and both output
// pipes drained together.
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Strings that outlive the fork, and the pointer arrays of them that exec
// takes.
struct ExecArgs {
  std::vector<std::string> argv, envp;
  std::vector<char*> argv_pointers, envp_pointers;
};

ExecArgs MakeExecArgs(const std::string& binary,
                      const std::vector<std::string>& args,
                      const RunOptions& options) {
  ExecArgs exec;
  exec.argv = ProgramCommand(binary);
  exec.argv.insert(exec.argv.end(), args.begin(), args.end());

  std::map<std::string, std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::size_t eq = text.find('=');
    if (eq != std::string_view::npos) {
      env[std::string(text.substr(0, eq))] = text.substr(eq + 1);
    }
  }
  // The injector reads these alone; none is left over from the test's own
  // environment.
  for (const char* name :
       {"FAULT_CALL", "FAULT_FILE", "FAULT_NTH", "FAULT_ERRNO", "FAULT_MODE",
        "FAULT_TRACE", "FAULT_PROGRAM", "FAULT_CALL2", "FAULT_FILE2",
        "FAULT_NTH2", "FAULT_ERRNO2", "FAULT_MODE2"}) {
    env.erase(name);
  }
  if (options.preload) {
    const auto old = env.find("LD_PRELOAD");
    env["LD_PRELOAD"] =
        FaultInjectorPreload() +
        (old == env.end() || old->second.empty() ? "" : ":" + old->second);
    if (!options.fault_trace.empty()) env["FAULT_TRACE"] = options.fault_trace;
    if (!options.fault_program.empty()) {
      env["FAULT_PROGRAM"] = options.fault_program;
    }
    for (const auto& [fault, suffix] :
         {std::pair{&options.fault, ""}, std::pair{&options.second, "2"}}) {
      if (fault->call.empty()) continue;
      const std::string end = suffix;
      env["FAULT_CALL" + end] = fault->call;
      env["FAULT_FILE" + end] = fault->file;
      env["FAULT_NTH" + end] = std::to_string(fault->nth);
      env["FAULT_ERRNO" + end] = std::to_string(fault->err);
      env["FAULT_MODE" + end] = fault->mode;
    }
  }
  for (const auto& [name, value] : env) exec.envp.push_back(name + "=" + value);

  for (std::string& word : exec.argv) exec.argv_pointers.push_back(word.data());
  exec.argv_pointers.push_back(nullptr);
  for (std::string& entry : exec.envp) {
    exec.envp_pointers.push_back(entry.data());
  }
  exec.envp_pointers.push_back(nullptr);
  return exec;
}

// The two ends of a pipe, -1 when there is none. Both are closed on exec,
// so that a program that another thread starts meanwhile holds neither.
struct Pipe {
  int read = -1, write = -1;
};

bool OpenPipe(const Sink& sink, Pipe& pipe) {
  if (sink.kind != Sink::kPipe && sink.kind != Sink::kUnreadPipe) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  pipe = {ends[0], ends[1]};
  return true;
}

void ClosePipe(Pipe& pipe) {
  if (pipe.read >= 0) close(pipe.read);
  if (pipe.write >= 0) close(pipe.write);
  pipe = {};
}

// In the child, between fork and exec, with calls that are safe there only:
// the stream `fd` as `sink` says.
void SetUpStream(int fd, const Sink& sink, const Pipe& pipe) {
  switch (sink.kind) {
    case Sink::kPipe:
    case Sink::kUnreadPipe:
      dup2(pipe.write, fd);
      return;
    case Sink::kNullDevice: {
      const int null_fd = open("/dev/null", O_WRONLY);
      if (null_fd < 0) _exit(126);
      dup2(null_fd, fd);
      close(null_fd);
      return;
    }
    case Sink::kFile: {
      const int file = open(sink.path.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
      if (file < 0) _exit(126);
      dup2(file, fd);
      close(file);
      return;
    }
    case Sink::kClosed:
      close(fd);
      return;
  }
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

StartedProgram::StartedProgram(const std::string& binary,
                               const std::vector<std::string>& args,
                               const std::string& cwd,
                               const RunOptions& options)
    : seconds_(options.seconds), own_group_(options.own_group) {
  ExecArgs exec = MakeExecArgs(binary, args, options);
  Pipe out, err;
  if (!OpenPipe(options.out, out) || !OpenPipe(options.err, err)) {
    ClosePipe(out);
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (own_group_) setpgid(0, 0);
    if (options.stdin_closed) {
      close(0);
    } else {
      const int null_fd = open("/dev/null", O_RDONLY);
      if (null_fd < 0) _exit(126);
      dup2(null_fd, 0);
      close(null_fd);
    }
    SetUpStream(1, options.out, out);
    SetUpStream(2, options.err, err);
    // A closed pipe must be seen as such, whatever the test process does
    // with SIGPIPE.
    signal(SIGPIPE, SIG_DFL);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(exec.argv_pointers[0], exec.argv_pointers.data(),
           exec.envp_pointers.data());
    _exit(127);
  }
  // Also here, so that the group exists before any kill of it.
  if (pid > 0 && own_group_) setpgid(pid, pid);
  close(out.write);
  close(err.write);
  // An unread pipe has no reader from the start: every write fails.
  if (options.out.kind == Sink::kUnreadPipe) close(std::exchange(out.read, -1));
  if (options.err.kind == Sink::kUnreadPipe) close(std::exchange(err.read, -1));
  if (pid < 0) {
    if (out.read >= 0) close(out.read);
    if (err.read >= 0) close(err.read);
    return;
  }
  pid_ = pid;
  out_fd_ = out.read;
  err_fd_ = err.read;
}

StartedProgram::~StartedProgram() {
  if (pid_ <= 0) return;
  CloseOut();
  if (err_fd_ >= 0) close(std::exchange(err_fd_, -1));
  if (reaped_) return;
  kill(own_group_ ? -pid_ : pid_, SIGKILL);
  Wait();
}

void StartedProgram::CloseOut() {
  if (out_fd_ >= 0) close(std::exchange(out_fd_, -1));
}

bool StartedProgram::Ended() {
  if (pid_ <= 0 || reaped_) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  reaped_ = true;
  status_ = status;
  return true;
}

int StartedProgram::Wait() {
  if (pid_ <= 0) return -1;
  if (!reaped_) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    status_ = status;
  }
  return ExitCodeOf(status_);
}

RunResult StartedProgram::Finish() {
  RunResult result;
  if (pid_ <= 0) return result;
  // Both pipes are drained together, so that neither can fill up and block
  // the program. A program in a group of its own is done when it has ended:
  // its group is killed with it, and what is left in the pipes is read for
  // a short grace only, in case a helper left the group.
  constexpr auto kNever = Clock::time_point::max();
  const auto deadline =
      seconds_ > 0 ? Clock::now() + std::chrono::seconds(seconds_) : kNever;
  auto grace = kNever;
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = (out_fd_ >= 0) + (err_fd_ >= 0);
  char chunk[65536];
  while (open_count > 0) {
    const auto now = Clock::now();
    if (now >= deadline) {
      if (!own_group_ || !Ended()) {
        kill(own_group_ ? -pid_ : pid_, SIGKILL);
        result.hung = true;
      }
      break;
    }
    if (now >= grace) break;
    const auto limit = std::min(deadline, grace);
    int timeout_ms =
        limit == kNever
            ? -1
            : static_cast<int>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(limit -
                                                                        now)
                      .count()) +
                  1;
    // Until it has ended, a program of its own group is looked at often.
    const bool watching = own_group_ && grace == kNever;
    if (watching) timeout_ms = timeout_ms < 0 ? 20 : std::min(timeout_ms, 20);
    const int ready = poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) break;
    if (watching && Ended()) {
      kill(-pid_, SIGKILL);
      grace = Clock::now() + std::chrono::seconds(1);
    }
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
  out_fd_ = err_fd_ = -1;
  result.exit_code = Wait();
  if (own_group_) kill(-pid_, SIGKILL);
  if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
  return result;
}

int StartedProgram::Stop(int signal, int seconds) {
  if (pid_ <= 0) return -1;
  if (!Ended()) {
    kill(pid_, signal);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!Ended()) {
      if (Clock::now() >= deadline) {
        kill(own_group_ ? -pid_ : pid_, SIGKILL);
        break;
      }
      const timespec pause = {0, 20'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  return Wait();
}

RunOptions InjectorRun(const Fault& fault) {
  RunOptions options;
  options.preload = true;
  options.fault = fault;
  options.seconds = 60;
  return options;
}

RunResult RunProgram(const std::string& binary,
                     const std::vector<std::string>& args,
                     const std::string& cwd, const RunOptions& options) {
  StartedProgram program(binary, args, cwd, options);
  return program.Finish();
}

bool ProgramsAreWindows() {
  const char* flag = getenv("E2E_WINDOWS");
  return flag != nullptr && std::string_view(flag) == "1";
}

bool SkipCaseOnWindows(std::string_view what, const char* posix_only) {
  if (posix_only == nullptr || !ProgramsAreWindows()) return false;
  // Not GoogleTest's own "SKIPPED" mark: the other cases of the test ran.
  std::cout << "[ skip case] \"" << what << "\": " << posix_only << "\n";
  return true;
}

std::string PathAsProgramsNameIt(const std::string& path) {
  return ProgramsAreWindows() ? "Z:" + path : path;
}

std::vector<std::string> ProgramCommand(const std::string& binary) {
  const std::string name = std::filesystem::path(binary).filename();
  const char* wrapper = getenv("E2E_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0' &&
      (name == "quilldex" || name == "corvine" ||
       (name == "quilldex-publish" && ProgramsAreWindows()))) {
    return {wrapper, binary};
  }
  return {binary};
}

std::string FaultInjectorPreload() { return FAULTINJECT_PRELOAD; }

std::string FindInFolders(std::string_view program, std::string_view folders) {
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    if (folder.empty()) folder = ".";
    std::string candidate = folder + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

std::string FindInPath(std::string_view program) {
  const char* path = getenv("PATH");
  return FindInFolders(program, path != nullptr ? path : "/usr/bin:/bin");
}

std::string FindInstalledProgram(std::string_view name) {
  std::string folders;
  if (const char* path = getenv("PATH"); path != nullptr && *path != '\0') {
    folders = std::string(path) + ":";
  }
  folders += "/usr/sbin:/usr/local/sbin:/sbin:/usr/bin:/usr/local/bin";
  return FindInFolders(name, folders);
}

}  // namespace testsupport
