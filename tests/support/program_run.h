// The one program runner of the tests: starts a program in a test's folder
// and captures what it says. It runs the built quilldex, corvine and
// quilldex-publish (under $E2E_WRAPPER, such as tests/support/valgrind-wrap,
// when that is set), with the fault injector of tests/faultinject when asked,
// and tools such as the validator, the browser, a database client or
// server. Also finds a program along PATH.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

/// What to make the fault injector do in a run (see faultinject.c): fail
/// the `nth` call `call` on the file `file` with errno `err`, in the way
/// `mode` says (fail, short, shortfail, full). No call: no fault.
struct Fault {
  std::string call{};
  std::string file{};
  int nth = 1;
  int err = 0;
  std::string mode = "fail";
};

/// Where the standard output or standard error of a started program goes.
struct Sink {
  enum Kind {
    kPipe,        // a pipe that the runner reads into the result
    kUnreadPipe,  // a pipe whose reading end is closed: every write fails
    kNullDevice,  // the null device
    kClosed,      // no descriptor at all, as after ">&-"
    kFile,        // the file or terminal at `path`, opened for writing
  };
  // Not explicit: a kind alone is a sink, as in `.err = Sink::kNullDevice`.
  Sink(Kind kind = kPipe, std::string path = {})
      : kind(kind), path(std::move(path)) {}
  Kind kind;
  std::string path;
};

/// How a program is run. The defaults: standard input from the null device,
/// both output streams read into the result, the environment of the test,
/// no time limit.
struct RunOptions {
  /// The fault injector preloaded (LD_PRELOAD, behind the sanitizer runtime
  /// in a sanitizer build), failing `fault` when it names a call, and
  /// writing every call it sees to `fault_trace` when that is set.
  bool preload = false;
  Fault fault{};
  /// A second fault, counted from the call after `fault` was made.
  Fault second{};
  /// The one program the injector acts in (FAULT_PROGRAM, its short name);
  /// empty for every program of the run.
  std::string fault_program{};
  std::string fault_trace{};
  bool stdin_closed = false;  // no standard input at all, as after "<&-"
  Sink out{};
  Sink err{};
  /// Seconds after which a program still running is killed and counts as
  /// hung; 0 for no limit.
  int seconds = 0;
  /// The program runs in a process group of its own, which is killed whole
  /// when the program ends or its time is up, so that no helper process it
  /// started outlives the run.
  bool own_group = false;
};

/// The options of a run under the fault injector, as the fault tests make
/// them: the injector preloaded, failing `fault` when it names a call, and
/// the run killed after a minute, which counts as a hang.
RunOptions InjectorRun(const Fault& fault = {});

/// What a program run left behind: exit code (128 + signal number when a
/// signal ended it, -1 when it could not be started) and everything it wrote
/// to the output streams that were pipes.
struct RunResult {
  int exit_code = -1;
  std::string out, err;
  bool hung = false;  // still running at the time limit, and killed
  int signal = 0;     // the signal that ended it; 0 when it exited
};

/// Runs `binary` with `args` in the directory `cwd` and waits for it to end
/// and for both output pipes to close. The environment of the run is made
/// before the program starts, so that tests may run programs from many
/// threads at once.
RunResult RunProgram(const std::string& binary,
                     const std::vector<std::string>& args,
                     const std::string& cwd, const RunOptions& options = {});

/// A program started as RunProgram starts it and not yet waited for: for a
/// test that reads its output itself, signals it, or keeps it running
/// beside the test (a server). A program still running when the object goes
/// away is killed and waited for.
class StartedProgram {
 public:
  StartedProgram(const std::string& binary,
                 const std::vector<std::string>& args, const std::string& cwd,
                 const RunOptions& options = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  /// False when the program could not be started.
  bool started() const { return pid_ > 0; }
  /// The process id; 0 when it could not be started.
  int pid() const { return pid_; }
  /// The test's end of the standard output pipe (Sink::kPipe), for a test
  /// that reads it itself; -1 once closed.
  int out_fd() const { return out_fd_; }
  /// Closes the test's end of the output pipe, as a reader that goes away.
  void CloseOut();
  /// True once the program has ended; does not wait.
  bool Ended();
  /// Reads what is left in the pipes, within the time limit, waits for the
  /// program, and gives what the run left behind.
  RunResult Finish();
  /// Sends `signal` and waits up to `seconds` for the program to end; kills
  /// it then. Gives its exit code as RunResult does.
  int Stop(int signal, int seconds);

 private:
  int Wait();  // waits for the program and gives its exit code

  int pid_ = 0;
  int out_fd_ = -1, err_fd_ = -1;
  int seconds_ = 0;
  bool own_group_ = false;
  bool reaped_ = false;
  int status_ = 0;  // the wait status, once reaped
};

/// True when the programs under test are Windows programs run through a
/// wrapper (tests/wine-e2e sets E2E_WINDOWS=1 and E2E_WRAPPER to
/// tests/wine-wrap). Tests of what only POSIX systems have skip themselves
/// then and say why.
bool ProgramsAreWindows();

/// For a case of a table that holds on POSIX systems only (`posix_only`
/// says why; nullptr for a case that holds everywhere): true, with a note
/// on standard output, when the programs are Windows programs, so that the
/// caller skips the case.
bool SkipCaseOnWindows(std::string_view what, const char* posix_only);

/// An absolute path of this host as the programs under test name it in
/// their messages: as it is on POSIX systems, with the drive that Wine maps
/// the root to ("Z:/tmp/x") when the programs are Windows programs.
std::string PathAsProgramsNameIt(const std::string& path);

/// The command that starts `binary` as RunProgram does: under $E2E_WRAPPER
/// when it is set and `binary` is quilldex or corvine (or quilldex-publish
/// when the programs are Windows programs, whose Windows build is run
/// then), else `binary` alone.
std::vector<std::string> ProgramCommand(const std::string& binary);

/// The LD_PRELOAD list that loads the fault injector of this build: the
/// injector, behind the sanitizer runtime in a sanitizer build.
std::string FaultInjectorPreload();

/// The path of `program` in the first of the colon-separated `folders` that
/// holds it as an executable (an empty entry is the current folder); empty
/// when none does.
std::string FindInFolders(std::string_view program, std::string_view folders);

/// The path of `program` in one of the folders of PATH; empty when none has
/// it.
std::string FindInPath(std::string_view program);

/// The full path of an installed program, looked for along PATH and in the
/// system program folders (servers live in sbin, often not on PATH); empty
/// when it is not installed.
std::string FindInstalledProgram(std::string_view name);

}  // namespace testsupport
