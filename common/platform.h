// Host system seam of the text-file layer and the run log: everything that
// differs between POSIX systems and Windows, one implementation per platform
// (platform_posix.cc, platform_windows.cc). Only common/ includes it.
//
// Names come in as the programs hold them: bytes of the board's DOS code
// page, "\" and "/" both separating directories, perhaps a drive letter.
// Each implementation turns them into what its host wants. Calls that can
// fail give 0 or the input/output code of the failure report; none of them
// ends the run: the text-file layer decides that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>  // also ::timespec, which not every C++ library puts in std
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

/// The file opened, or kNoFile and the code of the failure.
struct Opened {
  File file = kNoFile;
  int code = 0;
};

/// Opens `name` in `mode`:
///  1. a directory of that name is "Access denied" (5) in every mode;
///  2. writing (every mode but kRead) into an existing read-only file is
///     "Access denied", whoever runs the program: read-only is the host's
///     read-only mark (no write bit for anybody on POSIX, the read-only
///     attribute on Windows);
///  3. a missing file is "File not found" (2) for kRead and kAppend and is
///     then not made; a missing directory part is "Invalid filename" (3).
Opened Open(std::string_view name, OpenMode mode);

/// Bytes moved by one read or write call, or the code of its failure.
struct Transfer {
  std::size_t bytes = 0;
  int code = 0;
};

/// One read of at most `size` bytes; 0 bytes at the end of the data.
/// Interrupted calls are retried.
Transfer Read(File file, char* data, std::size_t size);
/// One write of at most `size` bytes: the host may take fewer (a disk that
/// fills up takes 0 or fails with "Disk Full", 101). Interrupted calls are
/// retried.
Transfer Write(File file, const char* data, std::size_t size);
/// Closes the file; the handle is gone whatever the outcome.
int Close(File file);
/// Size in bytes of the open file.
int Size(File file, std::uint64_t& size);

/// Modification time of the open file at the file system's precision;
/// false when it cannot be read.
bool GetModificationTime(File file, timespec& when);
/// Sets the modification time of the open file (whole seconds; the file
/// system keeps what its precision allows); false when that failed.
bool SetModificationTime(File file, std::time_t when);

/// Gives `from` the name `to`, never replacing an existing `to` (5). A
/// missing `from` is "File not found".
int Rename(std::string_view from, std::string_view to);

/// The directory search behind the existence test: true when `name` is an
/// entry of any kind; with "*" or "?" in its last part, true when an entry
/// of that directory other than "." and ".." matches it. Every error is
/// false.
bool Search(std::string_view name);

/// errno of a failed call on `name` to the input/output code of the failure
/// report; the table is in platform_posix.cc. Only POSIX builds have it.
int IoCodeFromErrno(int err, std::string_view name);
/// Entries of host names, as the text-file layer and the DOS name lookup
/// made them: true when `host` is an entry of any kind (a symbolic link
/// counts as itself, wherever it points).
bool EntryExists(const std::string& host);
/// True when `host` is a folder (or leads to one).
bool IsFolder(const std::string& host);
/// The names in the folder `host`, "." and ".." left out, in the order the
/// host gives them; nothing when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& host);

/// Windows error code (GetLastError()) of a failed call on `name` to the
/// input/output code of the failure report; the table is in
/// platform_windows.cc. Only the Windows build has it.
int IoCodeFromWindowsError(std::uint32_t error, std::string_view name);

/// The local calendar date and time of an instant.
std::tm LocalTime(std::time_t when);

/// Process-wide set-up, called first at start-up: standard output and
/// standard error pass their bytes unchanged (no "\n" made into CR LF), and
/// a drive that is not ready fails the call that met it instead of stopping
/// the run with a question to the user.
void PrepareRun();

/// True when standard error (where the console lines go) is a terminal.
bool ConsoleIsTerminal();
/// Clears the terminal on standard error and puts the cursor top left.
void ClearConsole();

}  // namespace platform
