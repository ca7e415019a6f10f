// Host system seam, child processes: the publisher runs corvine and quilldex
// as programs of their own. One implementation per platform
// (platform_process_posix.cc, platform_process_windows.cc).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One program run: what to start, where, and with which extra environment
/// variables. Standard input is the null device; standard output and
/// standard error go to the one pipe that WaitChild reads.
struct ChildCommand {
  std::string program;  // a path
  std::vector<std::string> args;
  std::string cwd;
  std::vector<std::string> extra_env;  // "NAME=value", replacing NAME
};

/// A child started: its process id and, on Windows, the handle that tells
/// when it ends; or pid -1 and the host's error (the program is missing, the
/// log cannot be made, ...). Every child started is waited for, once, with
/// WaitChild.
struct Started {
  long pid = -1;
  std::intptr_t handle = 0;
  std::intptr_t output = -1;  // the pipe's end that its output comes out of
  int error = 0;
};
/// Starts the program. Children may be started from several threads at
/// once; each inherits only its own standard streams.
Started StartChild(const ChildCommand& command);

/// How a child ended: its exit code (128 + the signal number when a signal
/// ended it), or -1 and the host's error when the wait itself failed; the
/// child is then lost to the caller, whose work it was. `output` is what it
/// wrote to its standard output and error, as far as it could be read.
struct ChildEnd {
  int exit_code = -1;
  int error = 0;
  std::string output;
  bool stopped = false;  // ended by RunChildWithin at one of its limits
};
/// Reads what the child writes until it closes its output, then waits for
/// it to end, on the calling thread.
ChildEnd WaitChild(const Started& child);

/// Holds back the requests to stop, so that they reach the publisher only
/// as such a request, seen by TakeStopRequest. Called before any other
/// thread starts, so that every thread holds them back. On POSIX systems
/// these are SIGINT, SIGTERM and SIGHUP; SIGCHLD gets its default handling
/// back (a scheduler may start the publisher with it ignored, and then no
/// child could be waited for); children start with no signal held back, in
/// a process group of their own. On Windows they are Ctrl-C (given as
/// signal 2, SIGINT) and Ctrl-Break (signal 21, SIGBREAK) of the console;
/// children start without the console. Either way an interrupt from the
/// terminal reaches the publisher alone and no area run is cut off half
/// way.
void HoldStopSignals();

/// A stop request held back since the last call: its signal number, after
/// waiting up to `milliseconds` for one; 0 when none came.
int TakeStopRequest(int milliseconds);

/// Runs the program to its end: as WaitChild, or -1 and the error when it
/// could not be started.
ChildEnd RunChild(const ChildCommand& command);

/// How long a child may run and how much it may write.
struct ChildLimits {
  int milliseconds = 10'000;
  std::size_t most_output = 64 * 1024;
};
/// Runs the program as RunChild does, for at most `limits.milliseconds` and
/// `limits.most_output` bytes of output: past either it is killed, `stopped`
/// is set and `output` holds what came before, cut at the limit. For a
/// reader of another program's files, whose time and output the board's
/// files set.
ChildEnd RunChildWithin(const ChildCommand& command, const ChildLimits& limits);

/// The process id of this process.
long ProcessId();

/// The folder of the running program, empty when it cannot be told.
std::string OwnProgramFolder();

/// The file name of a program: "NAME" on POSIX systems, "NAME.exe" on
/// Windows.
std::string ProgramFileName(std::string_view name);

/// True when `path` is a program that can be started: executable on POSIX
/// systems, a file on Windows.
bool IsRunnable(const std::string& path);

/// What separates the folders of PATH: ":" on POSIX systems, ";" on
/// Windows.
char PathListSeparator();

}  // namespace platform
