// Text files: buffered reading and writing with the line, number and
// end-of-file rules both programs rely on, and the input/output failure report.
#include "common/textfile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "common/platform.h"
#include "common/platform_console.h"

namespace textfile {
namespace {

// Room behind a full block, so that a Reserve of up to this size never has
// to write a partial block.
constexpr std::size_t kWriteRoom = 16 * 1024;
// A file opened for writing starts with a buffer this small: all that most
// written files need (an area description file, a line of the run log), and
// far cheaper to get from the allocator than a block, which counts for a
// board of thousands of area files. It grows to a block and its room at the
// first text that does not fit.
constexpr std::size_t kFirstWriteBuffer = 1000;

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

// A stable, address-like number for a place in the source.
std::uint32_t PlaceOf(const std::source_location& where) {
  std::uint32_t hash = 2166136261u;
  for (const char* p = where.file_name(); *p; ++p) {
    hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  }
  hash = (hash ^ where.line()) * 16777619u;
  return 0x00400000u + (hash % 0x00100000u);
}

bool HasOwnMessage(int code) {
  return (code >= 2 && code <= 6) || code == 15 || (code >= 100 && code <= 106);
}

// Puts the name found ignoring case in place of `host`, when one is found
// that differs from it, as DOS would find it. Called only after the name as
// written was missing, so an exact name costs no search. A host that finds
// names in any case itself (Windows) has found every name it could.
// Folders are listed through the run's listings, when there are any.
bool TakeNameIgnoringCase(std::string& host, dosname::LastPart last,
                          dosname::FolderListings* listings) {
  if (platform::NamesIgnoreCase()) return false;
  std::optional<std::string> found =
      dosname::LookUpIgnoringCase(host, last, {}, listings);
  if (!found || *found == host) return false;
  host = std::move(*found);
  return true;
}

// Where the last directory of a host name ends: "/", or on a host that takes
// them, "\" as well.
std::size_t LastSeparator(const std::string& host) {
  return host.find_last_of(platform::BackslashSeparates() ? "/\\" : "/");
}

std::string DirectoryPart(const std::string& host) {
  const std::size_t slash = LastSeparator(host);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

// One open of a file and the words of its failure line.
struct Opening {
  std::string_view name;  // as given
  Dialect dialect;
  Role role;
  std::string_view action;            // "cannot create"
  dosname::FolderListings* listings;  // the run's, or nullptr
};

[[noreturn]] void FailOpening(
    const Opening& opening, const std::string& host, int code,
    std::source_location where = std::source_location::current()) {
  FailIo(
      code, opening.dialect,
      OperationFailure(opening.action, opening.role, opening.name, host, code),
      where);
}

// Refuses to write into an existing directory or read-only file (read-only
// as on DOS, whoever runs the program). When there is no such entry, gives
// the host's error that tells why: the open decides.
int CheckWritable(const std::string& host, const Opening& opening) {
  const platform::Entry entry = platform::Stat(host);
  if (!entry.exists) return entry.error;
  if (entry.folder || entry.read_only) {
    FailOpening(opening, host, kAccessDenied);
  }
  return 0;
}

int IoCodeOfHost(int err, const std::string& host,
                 dosname::FolderListings* listings);

// Opens the host name; a name missing as written is looked up ignoring case
// and opened under the name found. A file the open may have made is entered
// into the run's listings.
platform::File OpenOrFail(std::string& host, platform::OpenMode mode,
                          const Opening& opening, dosname::LastPart last) {
  platform::Opened opened = platform::Open(host, mode);
  if (opened.file == platform::kNoFile && platform::IsNotFound(opened.error) &&
      TakeNameIgnoringCase(host, last, opening.listings)) {
    if (mode != platform::OpenMode::kRead) CheckWritable(host, opening);
    opened = platform::Open(host, mode);
  }
  if (opened.file == platform::kNoFile) {
    FailOpening(opening, host,
                IoCodeOfHost(opened.error, host, opening.listings));
  }
  if (mode != platform::OpenMode::kRead && opening.listings != nullptr) {
    opening.listings->Made(host);
  }
  return opened.file;
}

// Opens for reading only, the name found ignoring case when it is missing
// as written; the host refuses a directory ("Access denied"). `host`
// becomes the name opened.
platform::File OpenReadOnly(std::string& host, const Opening& opening) {
  return OpenOrFail(host, platform::OpenMode::kRead, opening,
                    dosname::LastPart::kLookUp);
}

// The words of a code for the failure line: the report's message, or for
// the codes the report only numbers, what they stand for.
std::string IoWords(int code) {
  switch (code) {
    case kWriteProtected:
      return "Write-protected";
    case kDriveNotReady:
      return "Drive not ready";
    case kHardwareFailure:
      return "Hardware failure";
  }
  return IoMessage(code);
}

std::optional<std::uint32_t> DigitValue(char c, unsigned base) {
  unsigned value;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else {
    return std::nullopt;
  }
  if (value >= base) return std::nullopt;
  return value;
}

}  // namespace

std::string IoMessage(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kInvalidFilename:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "Access denied";
    case kInvalidHandle:
      return "Invalid file handle";
    case kInvalidDrive:
      return "Invalid drive specified";
    case kReadPastEnd:
      return "Read past end of file";
    case kDiskFull:
      return "Disk Full";
    case kNotAssigned:
      return "File not assigned";
    case kNotOpen:
      return "File not open";
    case kNotOpenForInput:
      return "File not open for input";
    case kNotOpenForOutput:
      return "File not open for output";
    case kInvalidInput:
      return "Invalid input";
  }
  char text[48];
  std::snprintf(text, sizeof text, "Unknown Run-Time error : %3.3d", code);
  return text;
}

std::string IoFailureReport(int code, std::uint32_t place, Dialect program) {
  const bool page = program == Dialect::kPageGen;
  const std::string address_prefix = page ? "$" : "0x";
  std::string kind;
  if (HasOwnMessage(code)) {
    kind = page ? "EInOutError" : "EINOUTERROR";
  } else {
    kind = page ? "Exception" : "EXCEPTION";
  }
  std::string report = page ? "An unhandled exception occurred at $"
                            : "An unhandled exception occurred at 0x";
  report += Hex8(place) + " :\n";
  report += kind + " : " + IoMessage(code) + "\n";
  report += "  " + address_prefix + Hex8(place) + "\n";
  // The enclosing level: the program's main procedure.
  report += "  " + address_prefix + Hex8(0x00401000u) + "\n";
  report += "\n";
  return report;
}

std::string_view ProgramName(Dialect program) {
  return program == Dialect::kPageGen ? "quilldex" : "corvine";
}

std::string QuotedName(std::string_view name, std::string_view host) {
  std::string text = "\"" + std::string(name) + "\"";
  if (host != name) text += " (on this host \"" + std::string(host) + "\")";
  return text;
}

std::string OperationFailure(std::string_view action, std::string_view role,
                             std::string_view name, std::string_view host,
                             int code) {
  return std::string(action) + " " + std::string(role) + " " +
         QuotedName(name, host) + ": " + IoWords(code) + " (code " +
         std::to_string(code) + ")";
}

std::string NumberLineFailure(std::uint64_t line, std::string_view quoted_name,
                              std::string_view meaning, std::string_view text,
                              bool missing) {
  std::string words =
      "line " + std::to_string(line) + " of " + std::string(quoted_name);
  if (!meaning.empty()) words += " (" + std::string(meaning) + ")";
  if (missing) return words + " is missing: the file ends before it";
  return words + " is not a number: \"" + std::string(text) + "\"";
}

void FailIo(int code, Dialect program, std::string_view explanation,
            std::source_location where) {
  const std::string report = IoFailureReport(code, PlaceOf(where), program);
  platform::WriteAll(1, report);
  // The report stays as it always was; the line after it, on standard
  // error, tells the user what failed.
  const std::string line = std::string(ProgramName(program)) + ": " +
                           std::string(explanation) + "\n";
  platform::WriteAll(2, line);
  throw RunEnd{kIoFailureExitCode, code};
}

// The host's error -> input/output code: platform::IoCode, whose table is
// in the file of each host. One case is the text-file layer's own: a folder
// missing as written but there in another letter case makes a missing name
// "File not found", not "Invalid filename".
int IoCodeFromErrno(int err, std::string_view name) {
  return IoCodeOfHost(err, HostName(name), nullptr);
}

namespace {

int IoCodeOfHost(int err, const std::string& host,
                 dosname::FolderListings* listings) {
  if (platform::IsNotFound(err)) {
    std::string folder = DirectoryPart(host);
    if (!platform::IsFolder(folder) &&
        TakeNameIgnoringCase(folder, dosname::LastPart::kLookUp, listings) &&
        platform::IsFolder(folder)) {
      return kFileNotFound;
    }
  }
  return platform::IoCode(err, host);
}

}  // namespace

std::string HostName(std::string_view name, const dosname::DriveMap& drives) {
  name = name.substr(0, name.find('\0'));
  // A host that takes "\" itself gets the name as written, unless its drive
  // is one of the map.
  const bool mapped_drive =
      name.size() >= 2 && name[1] == ':' &&
      dosname::MapName(name.substr(0, 2), drives) != name.substr(0, 2);
  if (platform::BackslashSeparates() && !mapped_drive) {
    return std::string(name);
  }
  return dosname::MapName(name, drives);
}

void IgnoreWriteSignals() { platform::IgnoreWriteSignals(); }

void KeepStandardStreamsOpen() { platform::KeepStandardStreamsOpen(); }

bool IsLater(const FileTime& a, const FileTime& b) {
  if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec > b.when.tv_sec;
  return a.when.tv_nsec > b.when.tv_nsec;
}

std::optional<std::uint32_t> ParseNumberText(std::string_view text,
                                             Dialect dialect) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '+') ++i;
  unsigned base = 10;
  if (i < text.size()) {
    const char c = text[i];
    if (c == '$') {
      base = 16, ++i;
    } else if (c == '%') {
      base = 2, ++i;
    } else if (c == '&') {
      base = 8, ++i;
    } else if (dialect == Dialect::kPageGen) {
      if (c == 'x' || c == 'X') {
        base = 16, ++i;
      } else if (c == '0' && i + 1 < text.size() &&
                 (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16, i += 2;
      }
    }
  }
  if (i == text.size()) return std::nullopt;  // no digits
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const auto digit = DigitValue(text[i], base);
    if (!digit) return std::nullopt;
    value = value * base + *digit;
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// ---------------------------------------------------------------- TextFile

TextFile::TextFile(std::intptr_t file, Mode mode, Dialect dialect,
                   std::string_view name, std::string host, Role role)
    : file_(file),
      mode_(mode),
      dialect_(dialect),
      name_(name),
      host_(std::move(host)),
      role_(role) {
  // A line being read stays in front of the next read, so a read buffer has
  // room for one more line and the padding behind it.
  Allocate(mode == Mode::kRead ? kReadSize + kMaxLine : kFirstWriteBuffer);
  if (mode == Mode::kWrite) fast_room_end_ = FastRoomEnd();
}

std::size_t TextFile::FastRoomEnd() const {
  return std::min(kWriteBlock, capacity_) + 1;
}

void TextFile::Allocate(std::size_t capacity) {
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity + kLinePadding);
  capacity_ = capacity;
}

void TextFile::Fail(int code, std::string_view action,
                    std::source_location where) {
  FailIo(code, dialect_, OperationFailure(action, role_, name_, host_, code),
         where);
}

void TextFile::FailNumber(std::uint64_t line, std::string_view meaning,
                          std::string_view text, bool missing,
                          std::source_location where) {
  FailIo(
      kInvalidInput, dialect_,
      NumberLineFailure(line, QuotedName(name_, host_), meaning, text, missing),
      where);
}

TextFile::TextFile(TextFile&& other) noexcept { *this = std::move(other); }

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = std::exchange(other.file_, platform::kNoFile);
    mode_ = std::exchange(other.mode_, Mode::kClosed);
    dialect_ = other.dialect_;
    name_ = std::move(other.name_);
    host_ = std::move(other.host_);
    role_ = other.role_;
    line_number_ = std::exchange(other.line_number_, 1);
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    fast_room_end_ = std::exchange(other.fast_room_end_, 0);
    guarded_ = std::exchange(other.guarded_, false);
    room_end_ = std::exchange(other.room_end_, 0);
    pos_ = std::exchange(other.pos_, 0);
    end_ = std::exchange(other.end_, 0);
    line_ = std::exchange(other.line_, 0);
    line_size_ = std::exchange(other.line_size_, 0);
    head_ = std::exchange(other.head_, 0);
    eof_ = std::exchange(other.eof_, false);
    whole_lines_ = std::exchange(other.whole_lines_, false);
    base_ = std::exchange(other.base_, 0);
    written_ = std::exchange(other.written_, 0);
    taken_ = std::exchange(other.taken_, 0);
    whole_ = std::exchange(other.whole_, 0);
    line_ends_ = std::move(other.line_ends_);
    next_line_end_ = std::exchange(other.next_line_end_, 0);
  }
  return *this;
}

TextFile::~TextFile() { Release(); }

void TextFile::Release() noexcept {
  if (file_ == platform::kNoFile) return;
  if (mode_ == Mode::kWrite) FlushQuietly();
  (void)platform::Close(file_);
  file_ = platform::kNoFile;
  mode_ = Mode::kClosed;
  fast_room_end_ = 0;
}

TextFile TextFile::OpenForReading(std::string_view name, Dialect dialect,
                                  const dosname::DriveMap& drives, Role role) {
  std::string host = HostName(name, drives);
  const platform::File fd =
      OpenReadOnly(host, {name, dialect, role, "cannot open", drives.listings});
  return TextFile(fd, Mode::kRead, dialect, name, std::move(host), role);
}

TextFile TextFile::OpenForTimeStamp(std::string_view name, Dialect dialect,
                                    const dosname::DriveMap& drives,
                                    Role role) {
  std::string host = HostName(name, drives);
  const platform::File fd = OpenReadOnly(
      host, {name, dialect, role, "cannot set the time of", drives.listings});
  return TextFile(fd, Mode::kRead, dialect, name, std::move(host), role);
}

TextFile TextFile::Create(std::string_view name, Dialect dialect,
                          const dosname::DriveMap& drives, Role role) {
  const Opening opening{name, dialect, role, "cannot create", drives.listings};
  std::string host = HostName(name, drives);
  CheckWritable(host, opening);
  // Only the folders are looked up: the new file gets its name as written,
  // and an existing one that differs from it in case alone stays untouched.
  const platform::File fd = OpenOrFail(host, platform::OpenMode::kCreate,
                                       opening, dosname::LastPart::kAsWritten);
  return TextFile(fd, Mode::kWrite, dialect, name, std::move(host), role);
}

TextFile TextFile::OpenForAppending(std::string_view name, Dialect dialect,
                                    bool create_missing,
                                    const dosname::DriveMap& drives,
                                    Role role) {
  const Opening opening{name, dialect, role, "cannot append to",
                        drives.listings};
  std::string host = HostName(name, drives);
  if (platform::IsNotFound(CheckWritable(host, opening)) && create_missing &&
      TakeNameIgnoringCase(host, dosname::LastPart::kLookUp,
                           opening.listings)) {
    // An existing file in another letter case is the one appended to.
    CheckWritable(host, opening);
  }
  const platform::OpenMode mode = create_missing
                                      ? platform::OpenMode::kAppendOrCreate
                                      : platform::OpenMode::kAppend;
  const platform::File fd =
      OpenOrFail(host, mode, opening,
                 create_missing ? dosname::LastPart::kAsWritten
                                : dosname::LastPart::kLookUp);
  return TextFile(fd, Mode::kWrite, dialect, name, std::move(host), role);
}

TextFile TextFile::OpenWholeLines(std::string_view name, Dialect dialect,
                                  const dosname::DriveMap& drives, Role role) {
  TextFile file = OpenForAppending(name, dialect, true, drives, role);
  std::uint64_t size = 0;
  if (const int error = platform::Size(file.file_, size)) {
    file.Fail(IoCodeFromErrno(error, name), "cannot append to");
  }
  file.whole_lines_ = true;
  file.base_ = size;
  return file;
}

void TextFile::RequireReading() {
  if (mode_ == Mode::kClosed) Fail(kNotOpen, "cannot read");
  if (mode_ != Mode::kRead) Fail(kNotOpenForInput, "cannot read");
  line_size_ = 0;  // the line of an earlier ReadLineView need not stay
}

void TextFile::RequireWriting() {
  if (mode_ == Mode::kClosed) Fail(kNotOpen, "cannot write to");
  if (mode_ != Mode::kWrite) Fail(kNotOpenForOutput, "cannot write to");
}

// Called when every byte read in is used up. The line that ReadLineView is
// taking (at most kMaxLine bytes) moves to the front, the new bytes follow it.
bool TextFile::Fill() {
  if (eof_) return false;
  char* const buffer = buffer_.get();
  if (line_size_ > 0 && line_ > 0) {
    std::memmove(buffer, buffer + line_, line_size_);
  }
  line_ = 0;
  const platform::Transfer got =
      platform::Read(file_, buffer + line_size_, kReadSize);
  if (got.error != 0) Fail(IoCodeFromErrno(got.error, ""), "cannot read");
  pos_ = line_size_;
  end_ = line_size_ + got.bytes;
  // The padding behind the data holds known bytes, so that a vector load at
  // the end of the last line looks at nothing undefined.
  std::memset(buffer + end_, 0, kLinePadding);
  if (got.bytes == 0) eof_ = true;
  return got.bytes > 0;
}

int TextFile::Peek() {
  if (pos_ == end_ && !Fill()) return -1;
  const char c = buffer_[pos_];
  // In the page generator the data ends in front of the end-of-file mark.
  if (StopsAtMark() && c == kEndOfFileMark) return -1;
  return static_cast<unsigned char>(c);
}

void TextFile::SkipRestOfLine() {
  // The rest of a long line is passed over with the scan that finds a line's
  // end, block by block of the read buffer.
  for (;;) {
    if (pos_ == end_ && !Fill()) return;
    pos_ +=
        linescan::RunLength(buffer_.get() + pos_, end_ - pos_, StopsAtMark());
    if (pos_ < end_) break;
  }
  const char c = buffer_[pos_];
  if (c == kEndOfFileMark && StopsAtMark()) return;  // never passed
  ++pos_;
  ++line_number_;
  if (c == '\r' && Peek() == '\n') ++pos_;
}

std::string_view TextFile::ReadLineJoined() {
  RequireReading();
  line_ = pos_;
  line_size_ = 0;
  for (;;) {
    if (pos_ == end_ && !Fill()) break;  // Fill moves the line to the front
    const std::size_t scan = std::min(end_ - pos_, kMaxLine - line_size_);
    const std::size_t n =
        linescan::RunLength(buffer_.get() + pos_, scan, StopsAtMark());
    pos_ += n;
    line_size_ += n;
    if (n < scan || line_size_ == kMaxLine) break;
  }
  SkipRestOfLine();
  return std::string_view(buffer_.get() + line_, line_size_);
}

void TextFile::ReadLine(std::string& line) { line.assign(ReadLineView()); }

std::string TextFile::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

std::uint32_t TextFile::ReadNumberLine(std::string_view meaning) {
  RequireReading();
  const bool page = dialect_ == Dialect::kPageGen;
  const auto is_blank = [page](int c) {
    return page ? c <= 32 : (c == ' ' || c == '\t' || c == '\r' || c == '\n');
  };
  int c = Peek();
  if (c < 0) {
    if (!page) FailNumber(line_number_, meaning, "", true);
    return 0;
  }
  // Blanks are skipped across lines: CR, LF and CR LF each end one.
  int skipped = 0;
  while (c >= 0 && is_blank(c)) {
    if (c == '\r' || (c == '\n' && skipped != '\r')) ++line_number_;
    skipped = c;
    ++pos_;
    c = Peek();
  }
  if (c < 0) return 0;
  std::string text;
  while (c >= 0 && !is_blank(c) && text.size() < kMaxLine) {
    text.push_back(static_cast<char>(c));
    ++pos_;
    c = Peek();
  }
  const auto value = ParseNumberText(text, dialect_);
  if (!value) FailNumber(line_number_, meaning, text, false);
  SkipRestOfLine();
  return *value;
}

bool TextFile::AtEndOfData() {
  RequireReading();
  return Peek() < 0;
}

void TextFile::ReadRecord(char* record, std::size_t size) {
  RequireReading();
  std::size_t got = 0;
  while (got < size) {
    if (pos_ == end_ && !Fill()) Fail(kReadPastEnd, "cannot read a record of");
    const std::size_t n = std::min(size - got, end_ - pos_);
    std::memcpy(record + got, buffer_.get() + pos_, n);
    pos_ += n;
    got += n;
  }
}

std::uint64_t TextFile::Size() {
  if (mode_ == Mode::kClosed) Fail(kNotOpen, "cannot get the size of");
  std::uint64_t size = 0;
  if (const int error = platform::Size(file_, size)) {
    Fail(IoCodeFromErrno(error, ""), "cannot get the size of");
  }
  return size;
}

void TextFile::Write(std::string_view text) {
  RequireWriting();
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), kWriteRoom);
    std::memcpy(Reserve(n), text.data(), n);
    Commit(n);
    text.remove_prefix(n);
  }
}

char* TextFile::MakeRoom(std::size_t size) {
  RequireWriting();
  if (end_ < kWriteBlock && capacity_ - end_ >= size) {
    return buffer_.get() + end_;  // across the end of the first block
  }
  // What the caller may have written into the room and not committed: the
  // part of the new room that lies in the buffer now.
  const std::size_t written = std::min(size, capacity_ - end_);
  // Whole blocks go out, and what is behind them (the rest of the text and
  // those bytes) moves to the front.
  if (end_ >= kWriteBlock) {
    const std::size_t blocks = end_ / kWriteBlock * kWriteBlock;
    if (const int code = WriteOut(blocks - head_)) FailWriting(code);
    end_ -= blocks;
    head_ = 0;
    std::memmove(buffer_.get(), buffer_.get() + blocks, end_ + written);
    // The line ends taken are done with.
    line_ends_.erase(
        line_ends_.begin(),
        line_ends_.begin() + static_cast<std::ptrdiff_t>(next_line_end_));
    next_line_end_ = 0;
  }
  // The first buffer grows to a block and its room; later only a text
  // longer than the room (an SQL statement of a very long description) makes
  // the buffer grow.
  if (capacity_ - end_ < size) {
    std::unique_ptr<char[]> old = std::move(buffer_);
    Allocate(std::max({kWriteBlock + kWriteRoom, 2 * capacity_, end_ + size}));
    std::memcpy(buffer_.get(), old.get(), end_ + written);
    fast_room_end_ = FastRoomEnd();
  }
  return buffer_.get() + end_;
}

namespace {

// The guard: a pattern that no caller writes by chance, in the padding
// behind the room, which is the caller's to read but not to write.
constexpr char kGuard[] = "\xa5\x5a\xc3\x3c\x96room guard\x0f";
static_assert(sizeof kGuard == kLinePadding + 1);

// A write that went past its room: a fault of the program itself, which no
// input can cause, so the run ends at once, before anything is written out.
[[noreturn]] void RoomOverrun(std::string_view name, std::string_view what) {
  std::fprintf(stderr, "room check: \"%.*s\": %.*s\n",
               static_cast<int>(name.size()), name.data(),
               static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace

void TextFile::Guard(std::size_t room_end) {
  std::memcpy(buffer_.get() + room_end, kGuard, kLinePadding);
  room_end_ = room_end;
  guarded_ = true;
}

void TextFile::CheckGuard() const {
  if (guarded_ &&
      std::memcmp(buffer_.get() + room_end_, kGuard, kLinePadding) != 0) {
    RoomOverrun(name_,
                "a byte behind the room of the last Reserve was written");
  }
}

void TextFile::CheckRoomEnd(std::size_t end) const {
  if (end > end_ && (!guarded_ || end > room_end_)) {
    RoomOverrun(
        name_,
        "bytes behind the room of the last Reserve were written or committed");
  }
  CheckGuard();
}

void TextFile::CommitLine(std::size_t size) {
  Commit(size);
  if (whole_lines_) line_ends_.push_back(written_);
}

void TextFile::Write(long long number) {
  char text[24];
  const char* const end = std::to_chars(text, text + sizeof text, number).ptr;
  Write(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void TextFile::WriteChar(char c) { Write(std::string_view(&c, 1)); }

void TextFile::WriteLineEnd() {
  std::memcpy(Reserve(2), "\r\n", 2);
  CommitLine(2);
}

int TextFile::WriteOut(std::size_t size) noexcept {
  while (size > 0) {
    const platform::Transfer put =
        platform::Write(file_, buffer_.get() + head_, size);
    if (put.error != 0) return IoCodeFromErrno(put.error, "");
    if (put.bytes == 0) return kDiskFull;  // nothing taken: no room left
    const std::size_t n = put.bytes;
    head_ += n;
    size -= n;
    taken_ += n;
    while (next_line_end_ < line_ends_.size() &&
           line_ends_[next_line_end_] <= taken_) {
      whole_ = line_ends_[next_line_end_++];
    }
  }
  return 0;
}

bool TextFile::CutBackToWholeLines() noexcept {
  if (!whole_lines_ || taken_ == whole_) return true;
  // Tried twice: a disk that has just filled up may take the second.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (platform::Truncate(file_, base_ + whole_) == 0) {
      taken_ = whole_;
      return true;
    }
  }
  return false;
}

void TextFile::DropBuffer() noexcept {
  head_ = end_ = 0;
  guarded_ = false;
  written_ = taken_;
  line_ends_.clear();
  next_line_end_ = 0;
}

void TextFile::Flush() {
  const int code = WriteOut(end_ - head_);
  if (code == 0) {
    DropBuffer();
    return;
  }
  FailWriting(code);
}

void TextFile::FailWriting(int code) {
  // What the host did not take is dropped, so that nothing is written again
  // on the way out: the file ends where the failure came, or at its last
  // whole line.
  DropBuffer();
  if (CutBackToWholeLines()) Fail(code, "cannot write to");
  FailIo(code, dialect_,
         OperationFailure("cannot write to", role_, name_, host_, code) +
             "; it now ends in part of a line, as it could not be cut back");
}

void TextFile::FlushQuietly() noexcept {
  std::size_t size = end_ - head_;
  if (whole_lines_) {
    // The line in progress is not written.
    size = next_line_end_ < line_ends_.size()
               ? static_cast<std::size_t>(line_ends_.back() - taken_)
               : 0;
  }
  WriteOut(size);
  CutBackToWholeLines();
  DropBuffer();
}

void TextFile::Close() {
  if (mode_ == Mode::kClosed) Fail(kNotOpen, "cannot close");
  // What is still buffered is written first: its failure is a write's.
  if (mode_ == Mode::kWrite) Flush();
  const platform::File file = std::exchange(file_, platform::kNoFile);
  mode_ = Mode::kClosed;
  fast_room_end_ = 0;
  if (const int error = platform::Close(file)) {
    Fail(IoCodeFromErrno(error, ""), "cannot close");
  }
}

FileTime TextFile::GetTime() {
  FileTime time;
  time.known = file_ != platform::kNoFile &&
               platform::GetModificationTime(file_, time.when);
  return time;
}

void TextFile::SetTime(std::time_t when) {
  if (file_ == platform::kNoFile) return;
  if (mode_ == Mode::kWrite) FlushQuietly();  // a later write would move it
  (void)platform::SetModificationTime(file_, when);
}

void SetFileTime(std::string_view name, std::time_t when,
                 const dosname::DriveMap& drives) {
  std::string host = HostName(name, drives);
  // Found as the file was found for reading: missing as written, it is
  // looked up ignoring case.
  if (platform::IsNotFound(platform::SetModificationTimeOf(host, when)) &&
      TakeNameIgnoringCase(host, dosname::LastPart::kLookUp, drives.listings)) {
    (void)platform::SetModificationTimeOf(host, when);
  }
}

// ------------------------------------------------------- names and entries

void RenameFile(std::string_view from, std::string_view to, Dialect program,
                const dosname::DriveMap& drives, Role role) {
  std::string old_host = HostName(from, drives);
  std::string new_host = HostName(to, drives);
  const auto fail = [&](int code) {
    FailIo(code, program,
           "cannot rename " + std::string(role) + " " +
               QuotedName(from, old_host) + " to " + QuotedName(to, new_host) +
               ": " + IoWords(code) + " (code " + std::to_string(code) + ")");
  };
  dosname::FolderListings* const listings = drives.listings;
  // The run's listings learn of the rename.
  const auto renamed = [&] {
    if (listings == nullptr) return;
    listings->Removed(old_host);
    listings->Made(new_host);
  };
  // A new name that exists in another letter case exists: the rename below
  // then refuses it as it refuses the exact name.
  if (!platform::EntryExists(new_host) &&
      !TakeNameIgnoringCase(new_host, dosname::LastPart::kLookUp, listings)) {
    TakeNameIgnoringCase(new_host, dosname::LastPart::kAsWritten, listings);
  }
  // Never replaces an existing file, unlike a plain rename().
  int error = platform::RenameNoReplace(old_host, new_host);
  if (error == 0) return renamed();
  if (platform::IsNotFound(error) &&
      TakeNameIgnoringCase(old_host, dosname::LastPart::kLookUp, listings)) {
    error = platform::RenameNoReplace(old_host, new_host);
    if (error == 0) return renamed();
  }
  fail(IoCodeOfHost(error, old_host, listings));
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  return dosname::MatchesWildcard(pattern, name, false);
}

namespace {

// True when an entry of the folder other than "." and ".." matches the
// pattern; the folder is listed through the run's listings when there are
// any. Every error means false.
bool HoldsMatch(const std::string& folder, std::string_view pattern,
                bool ignore_case, dosname::FolderListings* listings) {
  const auto matches = [&](const std::string& entry) {
    return dosname::MatchesWildcard(pattern, entry, ignore_case);
  };
  if (listings != nullptr) {
    const std::vector<std::string>& entries = listings->EntriesOf(folder);
    return std::any_of(entries.begin(), entries.end(), matches);
  }
  const std::vector<std::string> entries = platform::FolderEntries(folder);
  return std::any_of(entries.begin(), entries.end(), matches);
}

}  // namespace

bool DirectorySearch(std::string_view name, const dosname::DriveMap& drives) {
  std::string host = HostName(name, drives);
  const std::size_t slash = LastSeparator(host);
  const std::string last =
      slash == std::string::npos ? host : host.substr(slash + 1);
  dosname::FolderListings* const listings = drives.listings;
  if (last.find_first_of("*?") == std::string::npos) {
    if (host.empty()) return false;
    if (platform::EntryExists(host)) return true;
    // The lookup gives only names that are there.
    return TakeNameIgnoringCase(host, dosname::LastPart::kLookUp, listings);
  }
  // Wildcards match ignoring case, as on DOS, and the folder may be there in
  // another letter case.
  const std::string folder = DirectoryPart(host);
  if (HoldsMatch(folder, last, true, listings)) return true;
  return dosname::LookUpIgnoringCase(
             folder, dosname::LastPart::kLookUp,
             [&](const std::string& found) {
               return HoldsMatch(found, last, true, listings);
             },
             listings)
      .has_value();
}

}  // namespace textfile
