// One file of the board read for its page.
#include "publisher/site/file_read.h"

#include <string_view>
#include <vector>

#include "common/platform.h"
#include "publisher/board/board_files.h"
#include "publisher/files/archive_reading.h"
#include "publisher/files/file_work.h"
#include "publisher/files/zip_description.h"

namespace publisher {

namespace {

// The sums of a file too large to hold, read a block at a time.
Result<FileSums> SumsOfFile(const std::string& path, std::uint64_t& bytes) {
  const platform::Opened opened =
      platform::Open(path, platform::OpenMode::kRead);
  if (opened.file == platform::kNoFile) {
    return CallFailure("open", path, opened.error);
  }
  std::vector<char> block(kReadBlock);
  int error = 0;
  const FileSums sums = SumsOfBlocks([&]() -> std::string_view {
    const platform::Transfer got =
        platform::Read(opened.file, block.data(), block.size());
    error = got.error;
    if (got.error == 0) bytes += got.bytes;
    return got.error != 0 ? std::string_view()
                          : std::string_view(block.data(), got.bytes);
  });
  platform::Close(opened.file);
  if (error != 0) return CallFailure("read", path, error);
  return sums;
}

}  // namespace

Result<FileRead> ReadBoardFile(const std::string& path, const std::string& name,
                               std::uint64_t size, const timespec& modified,
                               long read_day, const std::string& unzip) {
  FileRead read;
  read.name = name;
  read.modified_seconds = static_cast<long long>(modified.tv_sec);
  read.modified_nanoseconds = static_cast<long>(modified.tv_nsec);
  read.read_day = read_day;
  if (size > kLargestHeld) {
    // A CD-ROM's image is not held whole: summed in blocks, then read by
    // the archive reader from the disk, a block at a time.
    if (const platform::EntryInfo entry = platform::Inspect(path, true);
        entry.error == 0 && entry.kind != platform::Kind::kFile) {
      return Failure{path + " is not a plain file"};
    }
    const Result<FileSums> sums = SumsOfFile(path, read.size);
    if (!sums.ok()) return Failure{sums.failure()};
    read.sums = *sums;
    read.contents = ReadArchiveAt(path);
  } else {
    const Result<std::string> bytes = ReadWholeFile(path, path);
    if (!bytes.ok()) return Failure{bytes.failure()};
    read.size = bytes->size();
    read.sums = SumsOf(*bytes);
    read.contents = ReadArchive(*bytes);
  }
  TakeZipDescription(unzip, path, read.contents);
  return read;
}

}  // namespace publisher
