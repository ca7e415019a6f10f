// Child processes: the publisher runs corvine and quilldex as programs of
// their own. All process work of the publisher is in this one unit, so that
// another platform needs only its own version of it.
#pragma once

#include <string>
#include <vector>

namespace publisher {

/// One program run: what to start, where, with which extra environment
/// variables, and the file that takes its standard output and standard
/// error (created or emptied). Standard input is the null device.
struct ChildSpec {
  std::string program;  // a path
  std::vector<std::string> args;
  std::string cwd;
  std::vector<std::string> extra_env;  // "NAME=value", replacing NAME
  std::string log_path;
};

/// Starts the program and gives its process id, or -1 when it cannot be
/// started (the program is missing, the log cannot be made, ...).
long StartChild(const ChildSpec& spec);

/// How a child ended.
struct ChildEnd {
  long pid;
  int exit_code;  // 128 + the signal number when a signal ended it
};

/// pid of a ChildEnd that is no child's: a stop signal came instead.
inline constexpr long kStopSignal = -2;

/// Holds back SIGINT, SIGTERM and SIGHUP (and SIGCHLD), so that they reach
/// the publisher only as a request to stop, seen by WaitAnyChild. Children
/// start with no signal held back, in a process group of their own, so that
/// an interrupt from the terminal reaches the publisher alone and no area
/// run is cut off half way.
void HoldStopSignals();

/// Waits for any one child of this process to end; pid -1 when there is
/// none left. With the stop signals held, a stop signal ends the wait with
/// pid kStopSignal and the signal number as exit_code.
ChildEnd WaitAnyChild();

/// Waits for every child still running, whatever signal comes.
void WaitAllChildren();

/// Runs the program to its end and gives its exit code (-1: not started).
int RunChild(const ChildSpec& spec);

/// True when the file descriptor is a terminal.
bool IsTerminal(int fd);

/// Writes all of `text` to the file descriptor; false when it cannot (a
/// closed pipe, for one). A closed pipe never ends the process: the
/// publisher ignores SIGPIPE (textfile::IgnoreWriteSignals) and sees the
/// failed write instead.
bool WriteAll(int fd, const std::string& text);

/// The folder of the running program, empty when it cannot be told.
std::string OwnProgramFolder();

}  // namespace publisher
