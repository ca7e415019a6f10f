// Host system seam, the process and its console: how a run sets itself up,
// and the standard streams and the terminal. One implementation per
// platform (platform_console_posix.cc, platform_console_windows.cc).
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Process-wide set-up of the two programs, called first at start-up:
///  1. standard output and standard error pass their bytes unchanged (no
///     "\n" made into CR LF);
///  2. a standard stream that was closed when the program started (as by
///     "2>&-") is opened on the null device, so that no file the program
///     opens later gets its number and the console lines meant for it;
///  3. a write past a file-size limit or into a pipe that nobody reads fails
///     like any other write instead of ending the process by a signal
///     (SIGXFSZ, SIGPIPE), and a drive that is not ready fails the call that
///     met it instead of stopping the run with a question to the user.
void PrepareRun();

/// The parts of PrepareRun that a program which starts others takes alone:
/// failed writes fail instead of raising a signal, and a closed standard
/// stream is opened on the null device.
void IgnoreWriteSignals();
void KeepStandardStreamsOpen();

/// Writes all of `text` to standard output (fd 1) or standard error (fd 2),
/// as it stands: a write that a signal interrupts is made again. False when
/// the stream does not take it (a closed pipe, for one); a closed pipe never
/// ends the process (IgnoreWriteSignals). A stream that has no handle at all
/// (closed at start on Windows) takes the text as the null device would.
bool WriteAll(int fd, std::string_view text);

/// True when standard error (where the console lines go) is a terminal.
bool ConsoleIsTerminal();
/// Clears the terminal on standard error and puts the cursor top left.
void ClearConsole();

/// True when standard output (fd 1) or standard error (fd 2) is a terminal
/// that takes the progress line's control sequences: on Windows a console,
/// whose handling of them is switched on here (false when it cannot be).
bool IsTerminal(int fd);

/// The value of an environment variable, or null when it is not set.
const char* Environment(const char* name);

}  // namespace platform
