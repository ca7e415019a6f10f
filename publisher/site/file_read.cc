// One file of the board read for its page.
#include "publisher/site/file_read.h"

#include "publisher/board/board_files.h"
#include "publisher/files/archive_reading.h"
#include "publisher/files/file_work.h"
#include "publisher/files/zip_description.h"

namespace publisher {

Result<FileRead> ReadBoardFile(const std::string& path, const std::string& name,
                               const timespec& modified, long read_day,
                               const std::string& unzip) {
  const Result<std::string> bytes = ReadWholeFile(path, path);
  if (!bytes.ok()) return Failure{bytes.failure()};
  FileRead read;
  read.name = name;
  read.size = bytes->size();
  read.modified_seconds = static_cast<long long>(modified.tv_sec);
  read.modified_nanoseconds = static_cast<long>(modified.tv_nsec);
  read.read_day = read_day;
  read.sums = SumsOf(*bytes);
  read.contents = ReadArchive(*bytes);
  TakeZipDescription(unzip, path, read.contents);
  return read;
}

}  // namespace publisher
