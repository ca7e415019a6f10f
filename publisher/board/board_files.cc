// The publisher's own reading of the board's files.
#include "publisher/board/board_files.h"

#include "areagen/dirlist.h"
#include "common/platform.h"

namespace publisher {

// Loads board files whole into memory and takes them apart there, handing each failure back as a
// value. The readers further down all get their bytes from ReadWholeFile, then go through
// BoardLines or through records of fixed size. BoardLines holds on to the first bad number line,
// so a parser that knows nothing of failures can run to its end; whoever started it must then look
// at failure() before using what was parsed. ReadAreaFile differs from the other readers in
// folding each outcome into a state and a problem text.
Result<std::string> ReadWholeFile(const std::string& path,
                                  std::string_view shown) {
  // A FIFO or a device would hold the open or the read up for good.
  if (const platform::EntryInfo entry = platform::Inspect(path, true);
      entry.error == 0 && entry.kind != platform::Kind::kFile) {
    return Failure{std::string(shown) + " is not a plain file"};
  }
  // A failed Inspect is not reported above; the open is tried all the same, and its error is the
  // one given back.
  const platform::Opened opened =
      platform::Open(path, platform::OpenMode::kRead);
  if (opened.file == platform::kNoFile) {
    return CallFailure("open", shown, opened.error);
  }
  // Read straight into the text, in as few calls as the size allows; a file
  // that grows meanwhile is read to its end all the same.
  std::uint64_t size = 0;
  // The size is only a hint: when it cannot be had, the loop below grows the buffer from one byte.
  if (platform::Size(opened.file, size) != 0) size = 0;
  // The spare byte lets the end be seen without growing: for 100 bytes the buffer has 101, the
  // first read can fill 100 and the next gets 0.
  std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t have = 0;
  while (true) {
    // A full buffer must grow before the read, since a read of length 0 would return 0 bytes and
    // pass for the end of the file.
    if (have == bytes.size()) bytes.resize(bytes.size() * 2 + 64 * 1024);
    const platform::Transfer got =
        platform::Read(opened.file, bytes.data() + have, bytes.size() - have);
    if (got.error != 0) {
      platform::Close(opened.file);
      return CallFailure("read", shown, got.error);
    }
    if (got.bytes == 0) break;
    have += got.bytes;
  }
  platform::Close(opened.file);
  bytes.resize(have);
  return bytes;
}

BoardLines::BoardLines(std::string_view bytes, textfile::Dialect dialect,
                       std::string_view name)
    : cursor_(bytes, dialect), name_(name) {}

std::string_view BoardLines::ReadLineView() {
  // After a failure the cursor stays where it is, and AtEnd() turns true so that loops over the
  // lines stop.
  if (!failure_.empty()) return {};
  return cursor_.ReadLineView();
}

void BoardLines::ReadLine(std::string& line) { line.assign(ReadLineView()); }

std::uint32_t BoardLines::ReadNumberLine(std::string_view meaning) {
  if (!failure_.empty()) return 0;
  const textfile::LineCursor::Number number = cursor_.ReadNumber();
  if (number.value) return *number.value;
  // Set at most once, because the check at the top returns early from then on; the words therefore
  // name the first bad line.
  failure_ = textfile::NumberLineFailure(number.line,
                                         textfile::QuotedName(name_, name_),
                                         meaning, number.text, number.missing);
  return 0;
}

std::uint64_t LineCount(std::string_view bytes, textfile::Dialect dialect) {
  textfile::LineCursor cursor(bytes, dialect);
  std::uint64_t lines = 0;
  while (!cursor.AtEnd()) {
    cursor.ReadLineView();
    ++lines;
  }
  return lines;
}

AreaFile ReadAreaFile(const std::string& path, std::string_view name) {
  AreaFile area;
  const platform::EntryInfo entry = platform::Inspect(path, true);
  if (entry.error != 0) {
    // Only a not-found error counts as missing; an entry that is there but cannot be looked at is
    // unreadable.
    area.state = platform::IsNotFound(entry.error) ? AreaFileState::kMissing
                                                   : AreaFileState::kUnreadable;
    area.problem = CallFailure("look at", name, entry.error).words;
    if (area.state == AreaFileState::kMissing) {
      area.problem = std::string(name) + " is missing";
    }
    return area;
  }
  // Set before the later checks, so a short, bad or unreadable file still carries its time.
  area.modified = entry.modified;
  // A FIFO or a device is never opened: it would hold up the publish and
  // the check for good.
  if (entry.kind != platform::Kind::kFile) {
    area.state = AreaFileState::kNotPlain;
    area.problem = std::string(name) + " is not a plain file";
    return area;
  }
  Result<std::string> bytes = ReadWholeFile(path, name);
  if (!bytes.ok()) {
    area.state = AreaFileState::kUnreadable;
    area.problem = bytes.failure();
    return area;
  }
  area.bytes = std::move(*bytes);
  // Counted before the parse, so that a file cut off after eight lines is reported as having 8 of
  // its nine lines and not as a bad number. Lines beyond the ninth do no harm here.
  const std::uint64_t lines = LineCount(area.bytes, kBoardDialect);
  if (lines < 9) {
    area.state = AreaFileState::kShort;
    area.problem = std::string(name) + " has " + std::to_string(lines) +
                   " of its nine lines";
    return area;
  }
  BoardLines reader(area.bytes, kBoardDialect, name);
  // The description is stored even when a number line fails; from that line on it was built from
  // empty lines and zeros, so it counts only with kWhole.
  area.desc = areadesc::Read(reader);
  area.state =
      reader.failure().empty() ? AreaFileState::kWhole : AreaFileState::kBad;
  area.problem = reader.failure();
  return area;
}

Result<areagen::Config> ReadBoardConfig(const std::string& path,
                                        std::string_view name) {
  Result<std::string> bytes = ReadWholeFile(path, name);
  if (!bytes.ok()) return Failure{bytes.failure()};
  // This file is read in corvine's dialect, not in kBoardDialect as the area files are.
  BoardLines reader(*bytes, textfile::Dialect::kAreaGen, name);
  areagen::Config config = areagen::ReadConfig(reader);
  if (!reader.failure().empty()) return Failure{reader.failure()};
  return config;
}

Result<std::vector<DirListRecord>> ReadDirList(const std::string& path,
                                               std::string_view name,
                                               const areagen::Config& config) {
  Result<std::string> bytes = ReadWholeFile(path, name);
  if (!bytes.ok()) return Failure{bytes.failure()};
  std::vector<DirListRecord> records;
  const std::string_view all = *bytes;
  // The division drops a partial record at the end, and a file shorter than one record gives an
  // empty list, not a failure.
  const std::size_t count = all.size() / areagen::kRecordSize;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Records are numbered from 1, so the record at offset 0 is passed as number 1.
    areadesc::AreaDesc area = areagen::AreaDescOf(
        all.substr(i * areagen::kRecordSize, areagen::kRecordSize), i + 1,
        config);
    records.push_back(
        {std::move(area.file_list_path), std::move(area.page_title)});
  }
  return records;
}

}  // namespace publisher
