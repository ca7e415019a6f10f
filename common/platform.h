// Host system seam of the text-file layer, the DOS name lookup and the run
// log: everything that differs between POSIX systems and Windows, one
// implementation per platform (platform_posix.cc, platform_windows.cc). Only
// common/ includes it.
//
// Names here are host names, as textfile::HostName made them from the
// programs' DOS names ("/" between directories, a mapped drive replaced by
// its folder). Their bytes are the board's DOS code page; each implementation
// hands them to its host as that host wants them. A call that fails gives the
// host's own error number (errno, or GetLastError() on Windows); IoCode()
// turns one into the code of the failure report. No call ends the run: the
// text-file layer decides that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>  // also ::timespec, which not every C++ library puts in std
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// An open file of the host: a descriptor on POSIX, a handle on Windows.
using File = std::intptr_t;
inline constexpr File kNoFile = -1;

enum class OpenMode {
  kRead,            // existing file, reading only (read-only files too)
  kCreate,          // missing file made, existing one emptied
  kAppend,          // existing file, written at its end
  kAppendOrCreate,  // as kAppend, a missing file made empty first
};

/// The file opened, or kNoFile and the host's error number.
struct Opened {
  File file = kNoFile;
  int error = 0;
};

/// Opens `host` in `mode`. A missing file is never made for kRead and
/// kAppend, and a directory is never opened for reading (its error maps to
/// "Access denied"). Whether a read-only file or a directory may be written
/// is the caller's test (Stat): the host's own answer differs between hosts
/// and between users.
Opened Open(const std::string& host, OpenMode mode);

/// Bytes moved by one read or write call, or the host's error number.
struct Transfer {
  std::size_t bytes = 0;
  int error = 0;
};

/// One read of at most `size` bytes; 0 bytes at the end of the data.
/// Interrupted calls are retried.
Transfer Read(File file, char* data, std::size_t size);
/// One write of at most `size` bytes: the host may take fewer, and a disk
/// that fills up takes 0 or fails. Interrupted calls are retried.
Transfer Write(File file, const char* data, std::size_t size);
/// Closes the file, 0 or the host's error; the handle is gone either way.
int Close(File file);
/// Size in bytes of the open file, 0 or the host's error.
int Size(File file, std::uint64_t& size);
/// Cuts the open file back to `size` bytes, 0 or the host's error.
int Truncate(File file, std::uint64_t size);

/// Modification time of the open file at the file system's precision;
/// false when it cannot be read.
bool GetModificationTime(File file, timespec& when);
/// Sets the modification time of the open file (whole seconds; the file
/// system keeps what its precision allows); false when that failed.
bool SetModificationTime(File file, std::time_t when);

/// Sets the modification time of the file `host` (whole seconds), 0 or the
/// host's error.
int SetModificationTimeOf(const std::string& host, std::time_t when);

/// Gives `from` the name `to`, never replacing an existing `to`: 0 or the
/// host's error (an existing `to` maps to "Access denied").
int RenameNoReplace(const std::string& from, const std::string& to);

/// What the host tells of an entry, links followed.
struct Entry {
  bool exists = false;
  bool folder = false;
  /// Read-only as on DOS, whoever runs the program: no write bit for
  /// anybody on POSIX, the read-only attribute on Windows.
  bool read_only = false;
  int error = 0;  // why it does not exist
};
Entry Stat(const std::string& host);
/// True when `host` is an entry of any kind; a symbolic link counts as
/// itself, wherever it points.
bool EntryExists(const std::string& host);
/// True when `host` is a folder (or leads to one).
bool IsFolder(const std::string& host);
/// The names in the folder `host`, "." and ".." left out, in the order the
/// host gives them; nothing when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& host);
/// What tells one folder from every other on the host, however it is named,
/// and what a lookup needs to know of it.
struct FolderId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  /// The folder's size as the host gives it: on most file systems it grows
  /// with its entries, 20 to 40 bytes each.
  std::uint64_t bytes = 0;
  /// Its entries may be both listed and looked up by name.
  bool listed_and_searched = false;
};
/// The identity of the folder `host` (links followed); nothing when it is
/// no folder, cannot be reached, or the host gives none (Windows).
std::optional<FolderId> FolderIdentity(const std::string& host);
/// True when the host itself finds names whatever the letter case of A-Z,
/// as DOS did (Windows); false where names are exact (POSIX).
bool NamesIgnoreCase();

/// True when the host itself takes "\" between directories as it takes "/"
/// (Windows); elsewhere the text-file layer turns "\" into "/".
bool BackslashSeparates();

/// True when the error says that the name, or a folder on its way, is not
/// there.
bool IsNotFound(int error);
/// The host's error number of a failed call on `host` as the input/output
/// code of the failure report. The table of each host is in its file.
int IoCode(int error, const std::string& host);

/// The local calendar date and time of an instant.
std::tm LocalTime(std::time_t when);

/// Process-wide set-up, called first at start-up:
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

/// The parts of PrepareRun that a program which starts others takes alone
/// (see textfile.h): failed writes fail instead of raising a signal, and a
/// closed standard stream is opened on the null device.
void IgnoreWriteSignals();
void KeepStandardStreamsOpen();

/// True when standard error (where the console lines go) is a terminal.
bool ConsoleIsTerminal();
/// Clears the terminal on standard error and puts the cursor top left.
void ClearConsole();

}  // namespace platform
