// Host system seam, files and folders: everything about them that differs
// between POSIX systems and Windows, one implementation per platform
// (platform_files_posix.cc, platform_files_windows.cc) and what both share
// over those calls (platform_files.cc). The console and the standard streams
// are in platform_console.h, child processes and stop signals in
// platform_process.h. No other file of the three programs calls the host.
//
// Names here are host names, as textfile::HostName made them from the
// programs' DOS names ("/" between directories, a mapped drive replaced by
// its folder). Their bytes are the board's DOS code page; each implementation
// hands them to its host as that host wants them. A call that fails gives the
// host's own error number (errno, or GetLastError() on Windows); IoCode()
// turns one into the code of the failure report, ErrorText() into the host's
// words. No call ends the run: the text-file layer (for the two programs) or
// the publisher decides what a failure means.
#pragma once

#include <compare>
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
  kCreateNew,       // a new file; a name that is taken, also by a link that
                    // leads nowhere, is refused (IsAlreadyThere)
  kUpdate,          // read and written; a missing file made, an existing one
                    // kept as it is
  kUpdatePlain,     // as kUpdate, but never through a link: a link of that
                    // name (also one that leads nowhere) and anything that
                    // is no plain file is refused and left as it is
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
/// and between users. New files get the mode NewFileMode() gives.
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
/// The same at the precision given (what the file system keeps of it).
int SetExactModificationTimeOf(const std::string& host, const timespec& when);

/// Makes the new file `path` in `folder` holding `bytes` with `permissions`
/// in one step, so that no reader sees a part of it: written with no name,
/// then named. False when it is not done (`path` exists, or the host or
/// its file system cannot make a file that way): nothing is left behind,
/// and the caller writes it another way.
bool MakeWholeNewFile(const std::string& folder, const std::string& path,
                      std::string_view bytes, unsigned permissions);

/// Gives `from` the name `to`, never replacing an existing `to`: 0 or the
/// host's error (an existing `to` maps to "Access denied").
int RenameNoReplace(const std::string& from, const std::string& to);
/// Gives `from` the name `to`, replacing a file of that name in one step, so
/// that a reader sees the old file or the new one. A link named `to` is
/// replaced itself, never followed. 0 or the host's error; IsCrossDevice
/// tells a `to` on another file system.
int Replace(const std::string& from, const std::string& to);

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

/// What identifies a file whatever name leads to it: the device and inode
/// number on POSIX, the volume serial number and file index on Windows.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  auto operator<=>(const FileId&) const = default;
};

enum class Kind { kFile, kFolder, kLink, kOther };

/// An entry as the publisher looks at it: error 0 when it is there, else
/// the host's error (IsNotFound when the name is not there). With
/// `follow_links` false a symbolic link (on Windows a reparse point) is
/// kLink, whatever it leads to.
struct EntryInfo {
  int error = 0;
  Kind kind = Kind::kOther;
  FileId id;
  std::uint64_t size = 0;
  timespec modified{};
  unsigned permissions = 0;  // the permission bits on POSIX, 0 on Windows
};
EntryInfo Inspect(const std::string& host, bool follow_links);

/// The names in a folder, "." and ".." left out, in the order the host
/// gives them, or the host's error.
struct FolderListing {
  std::vector<std::string> names;
  int error = 0;
};
FolderListing ListFolder(const std::string& host);
/// The names of ListFolder; nothing when the folder cannot be read.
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

/// Makes one folder, 0 or the host's error (IsAlreadyThere when the name is
/// taken).
int MakeFolder(const std::string& host);
/// Removes a file or a link (never what a link leads to), 0 or the error.
int RemoveFile(const std::string& host);
/// Removes an empty folder (or a link to a folder on Windows), 0 or the
/// error.
int RemoveFolder(const std::string& host);
/// Makes `link` stand for `target`, so that reading and appending through
/// it reach `target` itself: a symbolic link on POSIX systems, a hard link
/// on Windows, where a symbolic link needs a privilege (files only, on one
/// volume). 0 or the host's error.
int MakeLink(const std::string& target, const std::string& link);
/// True when MakeLink can stand for a whole folder (symbolic links).
bool LinksFolders();
/// Makes the folder the current folder of the process, 0 or the error.
int EnterFolder(const std::string& host);
/// Sets the permission bits of a file (POSIX); 0 and nothing done on
/// Windows, whose files take the rights of their folder.
int SetPermissions(const std::string& host, unsigned permissions);
/// The permission bits a new file gets from the process (0666 without the
/// bits of the umask); 0 on Windows.
unsigned NewFilePermissions();

/// The path made absolute against the current folder, "." and ".." parts
/// and doubled "/" taken out by text alone (symbolic links stay). On
/// Windows with its drive ("C:/..."), "/" between the parts.
std::string AbsolutePath(std::string_view path);
/// The path with every link resolved, absolute; empty when it cannot be
/// resolved (a missing part, for one).
std::string RealPath(const std::string& host);
/// True when `inner` is `outer` or lies inside it (absolute, clean paths;
/// on Windows ignoring the letter case).
bool IsSameOrInside(const std::string& inner, const std::string& outer);

/// Takes an advisory lock on the open file without waiting: 0, or the
/// host's error (IsBusy when another process holds it). The system lets it
/// go when the file is closed or the process ends, however it ends.
int TryLock(File file);

/// True when the error says that the name, or a folder on its way, is not
/// there.
bool IsNotFound(int error);
/// True when the error says that the name is taken.
bool IsAlreadyThere(int error);
/// True when a rename or link failed only because it crossed file systems.
bool IsCrossDevice(int error);
/// True when the error says that another process holds a lock.
bool IsBusy(int error);
/// The error number of a disk that takes no more bytes, for a write that
/// took none without saying why.
int DiskFullError();
/// The host's error number of a failed call on `host` as the input/output
/// code of the failure report. The table of each host is in its file.
int IoCode(int error, const std::string& host);
/// The host's own words for an error number: "Read-only file system".
std::string ErrorText(int error);

/// The local calendar date and time of an instant.
std::tm LocalTime(std::time_t when);
/// "YYYY-MM-DD HH:MM", the local time of a file time.
std::string LocalTimeText(const timespec& when);

}  // namespace platform
