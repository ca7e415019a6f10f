// Child processes: the publisher runs corvine and quilldex as programs of
// their own. All process and console work of the publisher is behind this
// interface, one implementation per platform (process_posix.cc,
// process_windows.cc).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace publisher {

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

/// Starts the program, adds it to `children` and gives its process id, or
/// -1 when it cannot be started (the program is missing, the log cannot be
/// made, ...).
long StartChild(const ChildCommand& command, Children& children);

/// How a child ended.
struct ChildEnd {
  long pid;
  int exit_code;  // 128 + the signal number when a signal ended it
};

/// pid of a ChildEnd that is no child's: a stop signal came instead.
inline constexpr long kStopSignal = -2;

/// Holds back the requests to stop, so that they reach the publisher only
/// as such a request, seen by WaitAnyChild. On POSIX systems these are
/// SIGINT, SIGTERM and SIGHUP (and SIGCHLD is held for the wait); children
/// start with no signal held back, in a process group of their own. On
/// Windows they are Ctrl-C (given as signal 2, SIGINT) and Ctrl-Break
/// (signal 21, SIGBREAK) of the console; children start without the
/// console. Either way an interrupt from the terminal reaches the publisher
/// alone and no area run is cut off half way.
void HoldStopSignals();

/// Waits for any one child in `children` to end and takes it out; pid -1
/// when there is none left. With the stop requests held, one ends the wait
/// with pid kStopSignal and its signal number as exit_code.
ChildEnd WaitAnyChild(Children& children);

/// Runs the program to its end and gives its exit code (-1: not started).
int RunChild(const ChildCommand& command);

/// True when standard output (fd 1) or standard error (fd 2) is a terminal
/// that takes the progress line's control sequences: on Windows a console,
/// whose handling of them is switched on here (false when it cannot be).
bool IsTerminal(int fd);

/// Writes all of `text` to standard output (fd 1) or standard error (fd 2);
/// false when it cannot (a closed pipe or a stream closed at start, for
/// one). A closed pipe never ends the process: the publisher ignores SIGPIPE
/// (textfile::IgnoreWriteSignals), and Windows raises no signal; the failed
/// write is seen instead.
bool WriteAll(int fd, const std::string& text);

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

}  // namespace publisher
