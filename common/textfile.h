// Text files: the one layer through which both programs open, read, write,
// rename and time-stamp files. Every failure ends the run at once with the
// input/output failure report; no operation returns an error to its caller.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "common/dosname.h"
#include "common/linescan.h"

namespace textfile {

/// The two programs read a few things differently and word the input/output
/// failure report differently. Each file is opened in the dialect of the
/// program that opens it, and every failure report names its dialect.
enum class Dialect { kPageGen, kAreaGen };

/// Longest line the layer ever gives: longer lines are cut, the rest of the
/// line is dropped together with its line end.
inline constexpr std::size_t kMaxLine = 255;
/// Ctrl-Z ends the readable data of a file in the page generator.
inline constexpr char kEndOfFileMark = 26;
/// What one read() of a file asks for. The first read of a regular file
/// ends at this byte and every later one at a multiple of it.
inline constexpr std::size_t kReadSize = 64 * 1024;
/// Output goes to the host in whole blocks of this size, offsets counted from
/// where the file was opened; only a close (or a run that ends) writes a
/// partial one. A write of a block and a few bytes costs the kernel far more
/// than a block alone. Blocks of 256 KiB took about a tenth less CPU time
/// for a page of 480 MB; 64 KiB keeps every read and write, and so the
/// place of every failure, where it has always been.
inline constexpr std::size_t kWriteBlock = 64 * 1024;
/// A line given as a view (TextFile::ReadLineView) is followed by at least
/// this many bytes that may be read, whatever they hold: vector code may load
/// a whole block at the end of a field without looking where it ends.
inline constexpr std::size_t kLinePadding = 16;
/// Whether every write into the room of TextFile::Reserve is checked against
/// that room: in builds with assertions (NDEBUG not defined, as in the Debug
/// build of the sanitizer preset) and where QUILLDEX_ROOM_CHECKS is defined
/// (the fuzz build); never in a release build, where the checks cost
/// nothing.
#if !defined(NDEBUG) || defined(QUILLDEX_ROOM_CHECKS)
inline constexpr bool kRoomChecks = true;
#else
inline constexpr bool kRoomChecks = false;
#endif
/// Whether the bytes behind a text may be read: a line view from
/// TextFile::ReadLineView (and any part of it) and a text inside the room of
/// a write buffer (TextFile::Reserve) are followed by kLinePadding readable
/// bytes; any other text is exact.
enum class Bounds { kExact, kPadded };

/// Input/output error codes of the failure report.
enum IoCode : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kReadPastEnd = 100,
  kDiskFull = 101,
  kNotAssigned = 102,
  kNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
  kInvalidInput = 106,
  kWriteProtected = 150,
  kDriveNotReady = 152,
  kHardwareFailure = 162,
};

/// Ends the run: thrown by the failure reports, caught by main() alone, which
/// returns exit_code. io_code is the input/output error code, 0 otherwise.
struct RunEnd {
  int exit_code;
  int io_code;
};

inline constexpr int kIoFailureExitCode = 217;

/// The message of an input/output error code ("File not found", or
/// "Unknown Run-Time error : 150" for codes without a message of their own).
std::string IoMessage(int code);

/// The whole input/output failure report of a program, each line ended by
/// "\n". place names where the failure happened.
std::string IoFailureReport(int code, std::uint32_t place, Dialect program);

/// The program's name as its failure lines begin: "quilldex" or "corvine".
std::string_view ProgramName(Dialect program);

/// A file name as the failure lines show it: in double quotes as given and,
/// when the host name it was resolved to differs, that one too:
/// "1.htm", or "C:\LISTS\DIR1" (on this host "/srv/bbs/c/LISTS/dir1").
std::string QuotedName(std::string_view name, std::string_view host);

/// What failed, in the words of the line on standard error after the report:
/// `action` `role` "name": `message` (code N), such as
///   cannot create the page "1.htm": Access denied (code 5)
/// `host` is the name as resolved on this host (QuotedName).
std::string OperationFailure(std::string_view action, std::string_view role,
                             std::string_view name, std::string_view host,
                             int code);

/// What is wrong with a number line, in the words of the failure line:
///   line 9 of "3.dat" (header-line count) is not a number: "three"
///   line 7 of "board.cfg" (header-line count) is missing: the file ends
///   before it
/// `quoted_name` as QuotedName gives it; `meaning` may be empty.
std::string NumberLineFailure(std::uint64_t line, std::string_view quoted_name,
                              std::string_view meaning, std::string_view text,
                              bool missing);

/// Writes the input/output failure report to standard output, then one line
/// on standard error: the program's name, ": " and `explanation` (what
/// failed, on which file, and why). Ends the run with exit code 217. The
/// place in the report is derived from the caller.
[[noreturn]] void FailIo(
    int code, Dialect program, std::string_view explanation,
    std::source_location where = std::source_location::current());

/// Maps the host's error number of a failed call on `name` (errno; on
/// Windows, GetLastError()) to an input/output code.
int IoCodeFromErrno(int err, std::string_view name);

/// The name as the host wants it, before any lookup on the disk: "\"
/// separates directories as "/" does, and a drive letter with a folder in
/// `drives` counts from that folder (dosname::MapName). A name ends at its
/// first NUL byte, as the host reads it, so that every test and every open
/// look at the same name.
std::string HostName(std::string_view name,
                     const dosname::DriveMap& drives = dosname::kNoDrives);

/// Start-up of a program: a write past a file-size limit or into a pipe that
/// nobody reads fails like any other write (EFBIG, EPIPE) instead of ending
/// the process by a signal (SIGXFSZ, SIGPIPE). Nothing to do on Windows,
/// which has no such signals.
void IgnoreWriteSignals();

/// Start-up of a program: a standard stream that was closed when the program
/// started (as by "2>&-") is opened on the null device, so that no file the
/// program opens later gets its number and the console lines meant for it.
/// Nothing to do on Windows, where a file never takes a standard handle.
void KeepStandardStreamsOpen();

/// Converts the text of a number line: optional "+", optional base prefix,
/// digits of that base, at most 4294967295; nothing when it is no number.
std::optional<std::uint32_t> ParseNumberText(std::string_view text,
                                             Dialect dialect);

/// A modification time at the file system's full precision.
struct FileTime {
  timespec when{};
  bool known = false;  // false when the time could not be read
};
/// Chronological comparison of two known times.
bool IsLater(const FileTime& a, const FileTime& b);

/// What a file is to the program, in the words of its failure lines: "the
/// page", "the file list", "the run log". A constant text: the open file
/// keeps a view of it.
using Role = std::string_view;
inline constexpr Role kAnyFile = "the file";

/// An open text file. Reading and writing are buffered; a file still open
/// when it is destroyed (also when the run ends early) is flushed and closed
/// without any check, so what was written so far is kept. Each file knows its
/// name as given and as found on this host, its role and the number of the
/// line it reads next, so that every failure line says which file failed and
/// where.
///
/// Names are DOS names: a drive letter counts from its folder in `drives`,
/// and in a run with a drive map a name that is not there exactly as written
/// is looked up ignoring the letter case of each component
/// (dosname::LookUpIgnoringCase). The exact name always wins and is tried
/// alone first.
class TextFile {
 public:
  /// Opens an existing file for reading only, so read-only files can be read.
  /// A directory is "Access denied". `role` is what the file is to the
  /// program, for the failure lines; so in every open.
  static TextFile OpenForReading(
      std::string_view name, Dialect dialect,
      const dosname::DriveMap& drives = dosname::kNoDrives,
      Role role = kAnyFile);
  /// The same, before the file's time is set; a failure says so.
  static TextFile OpenForTimeStamp(
      std::string_view name, Dialect dialect,
      const dosname::DriveMap& drives = dosname::kNoDrives,
      Role role = kAnyFile);
  /// Creates a missing file or empties an existing one. A read-only file (no
  /// write bit for anybody, whoever runs the program) or a directory of that
  /// name is "Access denied". Only the folders are looked up ignoring case:
  /// the file keeps its last component as written, and an existing file that
  /// differs from it in letter case alone is left as it is.
  static TextFile Create(std::string_view name, Dialect dialect,
                         const dosname::DriveMap& drives = dosname::kNoDrives,
                         Role role = kAnyFile);
  /// Opens an existing file for writing at its end. A missing file is "File
  /// not found" and is not created, unless create_missing is set; an existing
  /// file in another letter case is the one appended to.
  static TextFile OpenForAppending(
      std::string_view name, Dialect dialect, bool create_missing = false,
      const dosname::DriveMap& drives = dosname::kNoDrives,
      Role role = kAnyFile);
  /// Opens a file that only grows by whole lines (the run log, the SQL
  /// output) for writing at its end, as OpenForAppending with create_missing
  /// does: a missing file is created, an existing one is never emptied. When
  /// a write fails, or the run ends while the file is open, the file keeps
  /// what it held before and every line of this run that was ended
  /// (WriteLineEnd) and wholly taken by the host: the piece of a line behind
  /// them is cut off or never written.
  static TextFile OpenWholeLines(
      std::string_view name, Dialect dialect,
      const dosname::DriveMap& drives = dosname::kNoDrives,
      Role role = kAnyFile);

  TextFile() = default;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  /// Reads one line into `line` (at most 255 characters):
  ///  1. characters are taken up to the next CR or LF, or in the page
  ///     generator the end-of-file mark, or until 255 are held;
  ///  2. the rest of the line is skipped up to and including its line end:
  ///     LF, CR, or CR LF (LF CR is two line ends);
  ///  3. the end-of-file mark is never passed;
  ///  4. at the end of the data the line is empty, without failure.
  void ReadLine(std::string& line);
  std::string ReadLine();
  /// The same line, as a view into the read buffer: no copy is made. The view
  /// stays valid up to the next operation on the file, and kLinePadding
  /// readable bytes follow it. A line that two reads of the host bring in
  /// pieces is joined in the buffer first.
  std::string_view ReadLineView() {
    // Almost every line lies whole in the buffer, ends in LF or CR LF and
    // has more bytes behind it: then nothing but the scan is needed.
    if (mode_ == Mode::kRead && end_ - pos_ > kMaxLine + 1) {
      const char* const start = buffer_.get() + pos_;
      const std::size_t n = linescan::RunLength(start, kMaxLine, StopsAtMark());
      if (n < kMaxLine) {
        const std::size_t line_end = start[n] == '\n' ? 1
                                     : start[n] == '\r' && start[n + 1] == '\n'
                                         ? 2
                                         : 0;
        if (line_end != 0) {
          pos_ += n + line_end;
          ++line_number_;
          line_size_ = 0;
          return std::string_view(start, n);
        }
      }
    }
    return ReadLineJoined();
  }

  /// Reads an unsigned 32-bit number and skips the rest of its line:
  ///  1. blanks are skipped across lines: codes 0 to 32 in the page
  ///     generator, blank, tab, CR and LF in the area generator;
  ///  2. nothing left gives 0, except in the area generator when nothing at
  ///     all was left to skip ("Invalid input");
  ///  3. the number is an optional "+", an optional base prefix ("$" 16,
  ///     "%" 2, "&" 8; the page generator also takes "x", "X", "0x", "0X")
  ///     and at least one digit, at most 4294967295; anything else is
  ///     "Invalid input".
  /// `meaning` says what the line holds ("header-line count"), for the
  /// failure line: line 9 of "3.dat" (header-line count) is not a number:
  /// "three".
  std::uint32_t ReadNumberLine(std::string_view meaning = {});

  /// True when nothing is left to read, or (page generator) the next
  /// character is the end-of-file mark. Consumes nothing.
  bool AtEnd() {
    // Inline for the page generator's loop over the file list.
    if (mode_ == Mode::kRead && pos_ < end_) {
      line_size_ = 0;
      return buffer_[pos_] == kEndOfFileMark && StopsAtMark();
    }
    return AtEndOfData();
  }
  /// Reads the next `size` bytes as they stand into `record`, for files of
  /// fixed-size records: no line ends, no end-of-file mark. Fewer bytes left
  /// than a whole record is "Read past end of file".
  void ReadRecord(char* record, std::size_t size);
  /// Size in bytes of the open file, as the host gives it now.
  std::uint64_t Size();

  void Write(std::string_view text);
  /// Writing straight into the write buffer: Reserve gives room for `size`
  /// bytes behind the text written so far (followed by kLinePadding bytes
  /// that may be read), Commit(n) makes the first n bytes
  /// written there part of the file. Bytes written into the room and not yet
  /// committed are kept by a later Reserve whose size covers them (the room
  /// may move, so use the new pointer), and are never written out by a close
  /// or a flush, also not when the run ends early. Reserve fails as Write does
  /// when the file is not open for writing.
  ///
  /// With kRoomChecks, Commit and CheckRoom end the program with a message
  /// on standard error when the bytes committed lie behind the room of the
  /// last Reserve, or when any byte of the kLinePadding bytes behind that
  /// room was written.
  char* Reserve(std::size_t size) {
    if constexpr (kRoomChecks) CheckGuard();
    char* const room =
        end_ + size < fast_room_end_ ? buffer_.get() + end_ : MakeRoom(size);
    if constexpr (kRoomChecks) Guard(end_ + size);
    return room;
  }
  void Commit(std::size_t size) {
    if constexpr (kRoomChecks) CheckRoomEnd(end_ + size);
    end_ += size;
    written_ += size;
  }
  /// The same for a text whose last bytes end a line (CR LF): in a file
  /// opened with OpenWholeLines that line then counts as whole, as one ended
  /// by WriteLineEnd does.
  void CommitLine(std::size_t size);
  /// For a caller that writes the room in pieces before it commits: `end`,
  /// the end of what was written into the room so far, must lie inside it.
  /// Checked with kRoomChecks only.
  void CheckRoom(const char* end) const {
    if constexpr (kRoomChecks) {
      CheckRoomEnd(static_cast<std::size_t>(end - buffer_.get()));
    }
  }
  void Write(long long number);
  void Write(int number) { Write(static_cast<long long>(number)); }
  void Write(unsigned number) { Write(static_cast<long long>(number)); }
  void WriteChar(char c);
  /// Always CR LF.
  void WriteLineEnd();

  /// Flushes what is buffered and closes; closing a closed file is "File not
  /// open".
  void Close();

  /// Modification time of the open file; unknown when it cannot be read.
  FileTime GetTime();
  /// Sets the modification time of the open file; a failure passes silently.
  void SetTime(std::time_t when);

  bool IsOpen() const { return file_ != -1; }
  Dialect dialect() const { return dialect_; }
  /// The name as given when the file was opened.
  const std::string& name() const { return name_; }
  /// Number of the line the next read starts in, from 1.
  std::uint64_t line_number() const { return line_number_; }

 private:
  enum class Mode { kClosed, kRead, kWrite };
  TextFile(std::intptr_t file, Mode mode, Dialect dialect,
           std::string_view name, std::string host, Role role);
  // Ends the run: `action` is what was being done ("cannot read").
  [[noreturn]] void Fail(
      int code, std::string_view action,
      std::source_location where = std::source_location::current());
  [[noreturn]] void FailNumber(
      std::uint64_t line, std::string_view meaning, std::string_view text,
      bool missing,
      std::source_location where = std::source_location::current());
  // The page generator's end-of-file mark.
  bool StopsAtMark() const { return dialect_ == Dialect::kPageGen; }
  bool AtEndOfData();                 // AtEnd when everything read in is used
  std::string_view ReadLineJoined();  // ReadLineView, any case
  void Allocate(std::size_t capacity);
  // fast_room_end_ of a file open for writing, for the buffer it has.
  std::size_t FastRoomEnd() const;
  bool Fill();  // false at the end of the data; keeps the line being read
  int Peek();   // next byte or -1 at the end of the readable data
  void SkipRestOfLine();
  // Writes whole blocks out, or makes the buffer grow, so that `size` bytes
  // fit behind the text; bytes written into the room and not committed stay.
  char* MakeRoom(std::size_t size);
  // Hands buffer_[head_, end_) to the host; a failure ends the run, and no
  // byte of the buffer is ever handed over twice.
  void Flush();
  // A write that failed: the buffer dropped, a whole-lines file cut back,
  // the run ended.
  [[noreturn]] void FailWriting(int code);
  // The same on the way out of a run, without any check; a whole-lines file
  // writes its ended lines only.
  void FlushQuietly() noexcept;
  // Hands buffer_[head_, head_ + size) to the host: 0 when it took all, else
  // the input/output code of the failure ("Disk Full" when a call took
  // nothing). What it took counts either way.
  int WriteOut(std::size_t size) noexcept;
  // A whole-lines file after a failure: cut back to its last whole line;
  // false when the host would not cut it.
  bool CutBackToWholeLines() noexcept;
  // Forgets what the buffer holds for writing.
  void DropBuffer() noexcept;
  void Release() noexcept;
  // The room checks: the guard bytes behind a room of the buffer that ends
  // at `room_end`, their check, and the check of a written end.
  void Guard(std::size_t room_end);
  void CheckGuard() const;
  void CheckRoomEnd(std::size_t end) const;
  void RequireReading();
  void RequireWriting();

  std::intptr_t file_ = -1;  // the host's descriptor or handle
  Mode mode_ = Mode::kClosed;
  Dialect dialect_ = Dialect::kPageGen;
  std::string name_;  // as given
  std::string host_;  // as found on this host
  Role role_ = kAnyFile;
  std::uint64_t line_number_ = 1;
  // Read-ahead or pending output, never filled with zeros: a program that
  // writes many small files would spend its time doing that.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;  // usable bytes of buffer_
  // Reserve needs no more than a pointer while end_ + size is below this:
  // one past the first block of a file open for writing (or past its buffer,
  // while that is smaller), 0 otherwise. Once
  // a block is full, the next Reserve writes it out, so little is left to
  // move to the front.
  std::size_t fast_room_end_ = 0;
  // With kRoomChecks: the end of the room of the last Reserve, whose
  // kLinePadding bytes behind it hold the guard; false when no room is
  // given (none yet, or the buffer was emptied since).
  bool guarded_ = false;
  std::size_t room_end_ = 0;
  std::size_t pos_ = 0;   // next unread byte of buffer_
  std::size_t end_ = 0;   // bytes of buffer_ read in, or committed
  std::size_t head_ = 0;  // first byte of buffer_ not yet taken by the host
  std::size_t line_ = 0;  // start of the line given by ReadLineView
  std::size_t line_size_ = 0;  // its length; 0 once another operation ran
  bool eof_ = false;           // the host has no more bytes
  // Whole-lines files: the size before this run, the bytes this run wrote
  // (taken_ of them taken by the host), the end of the last line taken, and
  // the ends of the lines still in the buffer (all counted from base_).
  bool whole_lines_ = false;
  std::uint64_t base_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t taken_ = 0;
  std::uint64_t whole_ = 0;
  std::vector<std::uint64_t> line_ends_;
  std::size_t next_line_end_ = 0;  // first of line_ends_ not yet taken
};

/// Sets the modification time of the file `name` (the time of last access
/// stays), found as OpenForReading finds it; a failure passes silently.
/// Nothing is opened, so nothing can fail after it: the last file operation
/// of a run.
void SetFileTime(std::string_view name, std::time_t when,
                 const dosname::DriveMap& drives = dosname::kNoDrives);

/// Gives the closed file `from` the name `to`. A missing `from` is "File not
/// found"; an existing `to`, also one in another letter case, is "Access
/// denied" and is never replaced.
void RenameFile(std::string_view from, std::string_view to, Dialect program,
                const dosname::DriveMap& drives = dosname::kNoDrives,
                Role role = kAnyFile);

/// True when the name exists as an entry of any kind (file, directory,
/// other), found as TextFile finds names. With "*" or "?" in its last part,
/// true when any entry of that directory other than "." and ".." matches;
/// in a run with a drive map letters match ignoring case, and a folder in
/// another letter case that holds a match counts too. Every error means
/// false.
bool DirectorySearch(std::string_view name,
                     const dosname::DriveMap& drives = dosname::kNoDrives);

/// DOS-style match of a name against a pattern where "*" stands for any run
/// of characters and "?" for exactly one; nothing else is special, and
/// letters match in their own case only.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace textfile
