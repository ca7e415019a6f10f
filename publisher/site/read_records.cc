// The records of what --file-pages read, on disk.
#include "publisher/site/read_records.h"

#include "common/platform.h"
#include "publisher/board/board_files.h"
#include "publisher/files/file_work.h"

namespace publisher {

// Reads and replaces one file of FileRead records as a whole. A failed read and text that does not
// parse both end in an empty map, so the caller gets no error, and of two records with one name
// emplace keeps the first.
std::map<std::string, FileRead> ReadRecords(const std::string& path) {
  std::map<std::string, FileRead> kept;
  const Result<std::string> text = ReadWholeFile(path, path);
  if (!text.ok()) return kept;
  std::optional<std::vector<FileRead>> records = ParseRecords(*text);
  if (!records) return kept;
  for (FileRead& read : *records) {
    // Copied, because the record that holds the name is moved into the map by the same call.
    std::string name = read.name;
    kept.emplace(std::move(name), std::move(read));
  }
  return kept;
}

Status KeepRecords(const std::string& temp_folder, const std::string& path,
                   const std::vector<FileRead>& reads) {
  const std::string temp = temp_folder + "/archives-record";
  Status status = WriteNewFile(temp, RecordsText(reads));
  if (!status.ok()) return status;
  if (const int replaced = platform::Replace(temp, path); replaced != 0) {
    platform::RemoveFile(temp);
    return CallFailure("rename the record of what was read to", path, replaced);
  }
  return Status::Ok();
}

}  // namespace publisher
