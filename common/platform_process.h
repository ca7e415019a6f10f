// Host system seam, child processes: the publisher runs corvine and quilldex
// as programs of their own. One implementation per platform
// (platform_process_posix.cc, platform_process_windows.cc).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One program run: what to start, where, with which extra environment
/// variables, and the file that takes its standard output and standard
/// error (created or emptied). Standard input is the null device.
struct ChildCommand {
  std::string program;  // a path
  std::vector<std::string> args;
  std::string cwd;
  std::vector<std::string> extra_env;  // "NAME=value", replacing NAME
  std::string log_path;
};

/// A child started and not yet seen to end: its process id, and on Windows
/// the handle that tells when it ends.
struct RunningChild {
  long pid = -1;
  std::intptr_t handle = 0;
};

/// The children of a run that are still running, owned by the code that
/// starts them. When it goes out of scope (the run ends early) it waits for
/// every child still running, so that no area is left half made.
struct Children {
  std::vector<RunningChild> running;
  Children() = default;
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;
  ~Children();
};

/// A child started: its process id, or -1 and the host's error (the program
/// is missing, the log cannot be made, ...).
struct Started {
  long pid = -1;
  int error = 0;
};
/// Starts the program and adds it to `children`.
Started StartChild(const ChildCommand& command, Children& children);

/// How a wait ended.
struct ChildEnd {
  long pid = -1;      // the child that ended, kStopSignal, or -1
  int exit_code = 0;  // 128 + the signal number when a signal ended it
  int error = 0;      // with pid -1: why the wait failed (0: no child left)
};

/// pid of a ChildEnd that is no child's: a stop signal came instead.
inline constexpr long kStopSignal = -2;

/// Holds back the requests to stop, so that they reach the publisher only
/// as such a request, seen by WaitAnyChild. On POSIX systems these are
/// SIGINT, SIGTERM and SIGHUP; SIGCHLD gets its default handling back (a
/// scheduler may start the publisher with it ignored, and then no child
/// could be waited for) and is held for the wait; children start with no
/// signal held back, in a process group of their own. On Windows they are
/// Ctrl-C (given as signal 2, SIGINT) and Ctrl-Break (signal 21, SIGBREAK)
/// of the console; children start without the console. Either way an
/// interrupt from the terminal reaches the publisher alone and no area run
/// is cut off half way.
void HoldStopSignals();

/// Waits for any one child in `children` to end and takes it out. With the
/// stop requests held, one ends the wait with pid kStopSignal and its
/// signal number as exit_code. pid -1 with error 0 when no child is left;
/// pid -1 with the host's error when the wait itself failed: the children
/// still listed are then lost to the caller, whose work they were.
ChildEnd WaitAnyChild(Children& children);

/// Runs the program to its end: its exit code, or -1 and the error when it
/// could not be started or waited for.
struct Finished {
  int exit_code = -1;
  int error = 0;
};
Finished RunChild(const ChildCommand& command);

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
