// What --file-pages read of an area's files, kept in the state folder
// (files/read/N) so that the next publish reads only the files that are new
// or changed (by size and modification time). Pure text: the records
// written as lines of hex fields, and read back only when every line is
// whole, so that a damaged record is read again and never trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/files/archive_reading.h"

namespace publisher {

/// One file as it was read.
struct FileRead {
  std::string name;  // as the folder has it
  std::uint64_t size = 0;
  long long modified_seconds = 0;  // its modification time when read
  long modified_nanoseconds = 0;
  long read_day = 0;  // the day it was read (days since 1970-01-01)
  FileSums sums;
  ArchiveContents contents;
};

/// The records as the state folder keeps them.
std::string RecordsText(const std::vector<FileRead>& records);

/// The records of `text`; nothing when any part of it is not as
/// RecordsText writes it.
std::optional<std::vector<FileRead>> ParseRecords(std::string_view text);

}  // namespace publisher
