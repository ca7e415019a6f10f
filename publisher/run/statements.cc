// pcboard.sql as the publisher keeps it.
#include "publisher/run/statements.h"

#include "common/platform.h"
#include "publisher/files/file_work.h"
#include "publisher/files/put_live.h"

namespace publisher {

namespace {

// Kept statements of areas no longer on the board go.
Status RemoveGoneAreas(const std::string& folder, const FolderNames& kept,
                       std::uint64_t records) {
  for (const std::string& name : kept.names()) {
    const std::size_t dot = name.find('.');
    const std::string number = name.substr(0, dot);
    // Only digits followed by exactly ".sql" count, so any other name in the folder is left alone.
    // The 19-digit limit keeps std::stoull from throwing, since a number that long still fits 64
    // bits. With 3 records, "4.sql" goes, while "3.sql" and "4.sql.new" stay.
    if (name.substr(dot == std::string::npos ? name.size() : dot) != ".sql" ||
        number.empty() ||
        number.find_first_not_of("0123456789") != std::string::npos ||
        number.size() > 19 || std::stoull(number) <= records) {
      continue;
    }
    if (Status removed = RemoveTree(folder + "/" + name); !removed.ok()) {
      return removed;
    }
  }
  return Status::Ok();
}

// True when pcboard.sql is what the kept statements `parts` make: written
// after the newest of them and as long as all of them together. Then a
// publish that changed no area's statements need not write it again.
bool IsCurrent(const std::string& sql_file,
               const std::vector<std::string>& parts) {
  const platform::EntryInfo written = platform::Inspect(sql_file, true);
  if (written.error != 0 || written.kind != platform::Kind::kFile) return false;
  std::uint64_t size = 0;
  for (const std::string& part : parts) {
    const platform::EntryInfo entry = platform::Inspect(part, true);
    if (entry.error != 0) return false;
    const timespec& a = entry.modified;
    const timespec& b = written.modified;
    // Equal times still pass; only a part strictly newer than pcboard.sql forces a rewrite.
    if (a.tv_sec > b.tv_sec ||
        (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec)) {
      return false;
    }
    size += entry.size;
  }
  // The sum catches what times miss: a part that has gone makes no other part newer, but the total
  // no longer matches.
  return size == written.size;
}

}  // namespace

Status MakeStatementFolder(const Settings& settings) {
  return MakeFolders(settings.state + "/sql");
}

Status WriteSqlFile(const Settings& settings, const Board& board) {
  const std::string folder = settings.state + "/sql";
  const platform::FolderListing listing = platform::ListFolder(folder);
  // Going on with an empty listing would put an empty pcboard.sql live, so a folder that cannot be
  // listed ends the work here.
  if (listing.error != 0) {
    return CallFailure("list the statements in", folder, listing.error);
  }
  const FolderNames kept(listing.names);
  std::vector<std::string> parts;
  for (std::uint64_t number = 1; number <= board.records; ++number) {
    const std::string name = std::to_string(number) + ".sql";
    // An area without kept statements is passed over without a failure.
    if (kept.Find(name) == name) parts.push_back(folder + "/" + name);
  }
  // Any name beyond the parts rules out the shortcut, which would skip the removal at the end.
  // With 3 records and 1.sql to 4.sql kept, 3 parts stand against 4 names, so the file is
  // rewritten and 4.sql removed.
  if (parts.size() == kept.names().size() &&
      IsCurrent(settings.work + "/" + SqlFileName(board), parts)) {
    return Status::Ok();
  }
  const std::string made = settings.temp + "/pcboard.sql";
  if (Status written = Concatenate(parts, made); !written.ok()) {
    return written;
  }
  if (Status live =
          PutLive(made, {settings.work, SqlFileName(board)}, settings.mode);
      !live.ok()) {
    return live;
  }
  // Removal comes last: if an earlier step fails, the extra names remain and make the next publish
  // rewrite the file.
  return RemoveGoneAreas(folder, kept, board.records);
}

Result<std::string> RepairSqlFile(const Settings& settings,
                                  const Board& board) {
  const std::string path = settings.work + "/" + SqlFileName(board);
  const Result<std::string> bytes = ReadWholeFile(path, "pcboard.sql");
  if (!bytes.ok()) {
    const platform::EntryInfo entry = platform::Inspect(path, false);
    // A file that does not exist yet needs no repair; any other failed read is reported.
    if (entry.error != 0 && platform::IsNotFound(entry.error)) {
      return std::string();
    }
    return Failure{bytes.failure()};
  }
  if (bytes->empty() || bytes->ends_with("\n")) return std::string();
  // For "A;\nB;\nC" the last newline is at 5, so 6 bytes stay and 1 is cut. Without any newline
  // the whole file is one part statement and is cut to nothing.
  const std::size_t whole =
      bytes->rfind('\n') == std::string::npos ? 0 : bytes->rfind('\n') + 1;
  if (Status cut = CutBackTo(path, whole); !cut.ok()) {
    return Failure{cut.failure()};
  }
  return "pcboard.sql: the part statement an earlier publish left at its "
         "end was cut off (" +
         std::to_string(bytes->size() - whole) + " bytes)\n";
}

}  // namespace publisher
