// Runs a built program with the fault injector of tests/faultinject preloaded
// (or with standard error a pipe that nobody reads), with a time limit, safe to
// call from many threads at once: the environment of the run is built before
// the fork, so the child calls only what is safe between fork and exec.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_output.h"

extern char** environ;

namespace faultrun {

/// What to make the injector do in a run (see faultinject.c).
struct Fault {
  std::string call;  // empty: no fault; "*" any call
  std::string file;  // a name, or a pattern with "*"
  int nth = 1;
  int err = 0;
  std::string mode = "fail";  // fail, short, shortfail, full, kill
};

struct Options {
  Fault fault;
  Fault second;                // counted from the call after `fault` was made
  std::string program;         // FAULT_PROGRAM: the one process to act in
  bool preload = true;         // load the injector at all
  std::string trace;           // FAULT_TRACE, empty for none
  bool stderr_closed = false;  // standard error: a pipe closed at its far end
  bool streams_shut = false;   // no standard streams at all, as after
                               // "<&- >&- 2>&-"
  int seconds = 60;            // then the run is killed and counts as hung
};

/// What a run left behind: exit code (128 + signal number when a signal
/// ended it, -1 when it could not be started), standard output and error,
/// and whether the time limit killed it.
struct Result {
  int exit_code = -1;
  std::string out, err;
  bool hung = false;
};

/// The LD_PRELOAD list of this build: the injector, behind the sanitizer
/// runtime in a sanitizer build.
inline std::string Preload() { return FAULTINJECT_PRELOAD; }

/// Runs `binary` (under E2E_WRAPPER, as e2e::RunProgram does) with `args` in
/// `cwd`, standard input from /dev/null.
inline Result Run(const std::string& binary,
                  const std::vector<std::string>& args, const std::string& cwd,
                  const Options& options) {
  Result result;

  std::map<std::string, std::string> env;
  for (char** p = environ; *p != nullptr; ++p) {
    const std::string entry = *p;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos)
      env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const char* name :
       {"FAULT_CALL", "FAULT_FILE", "FAULT_NTH", "FAULT_ERRNO", "FAULT_MODE",
        "FAULT_TRACE", "FAULT_PROGRAM", "FAULT_CALL2", "FAULT_FILE2",
        "FAULT_NTH2", "FAULT_ERRNO2", "FAULT_MODE2"}) {
    env.erase(name);
  }
  if (options.preload) {
    const std::string old = env.count("LD_PRELOAD") ? env["LD_PRELOAD"] : "";
    env["LD_PRELOAD"] = Preload() + (old.empty() ? "" : ":" + old);
    if (!options.trace.empty()) env["FAULT_TRACE"] = options.trace;
    if (!options.program.empty()) env["FAULT_PROGRAM"] = options.program;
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
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : env)
    env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings;
  const std::string name = std::filesystem::path(binary).filename();
  const char* wrapper = getenv("E2E_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0' &&
      (name == "quilldex" || name == "corvine")) {
    argv_strings.push_back(wrapper);
  }
  argv_strings.push_back(binary);
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result;
  }
  if (options.stderr_closed) {
    close(err_pipe[0]);
    err_pipe[0] = -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    if (options.streams_shut) {
      close(0);
      close(1);
      close(2);
    }
    // A closed pipe must be seen as such, whatever the test process does
    // with SIGPIPE.
    signal(SIGPIPE, SIG_DFL);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    close(out_pipe[0]);
    if (err_pipe[0] >= 0) close(err_pipe[0]);
    return result;
  }
  e2e::ChildOutput child =
      e2e::CollectChild(pid, out_pipe[0], err_pipe[0], options.seconds);
  result.exit_code = child.exit_code;
  result.out = std::move(child.out);
  result.err = std::move(child.err);
  result.hung = child.hung;
  return result;
}

}  // namespace faultrun
