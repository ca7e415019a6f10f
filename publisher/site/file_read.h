// One file of the board read for its page: its bytes taken from the disk
// once, for the sums and the archive's contents alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "publisher/files/archive_cache.h"
#include "publisher/files/result.h"

namespace publisher {

/// A file larger than this is never held whole (with -j N, N files are
/// read at once): it is summed a block at a time and its archive read
/// from the disk.
inline constexpr std::uint64_t kLargestHeld = 64ULL * 1024 * 1024;
inline constexpr std::size_t kReadBlock = 64 * 1024;

/// Reads the file `name` at `path` (as the folder listing saw it, `size`
/// bytes changed at `modified`) on the day `read_day`: its SHA-256, CRC-32
/// and what its archive holds, the FILE_ID.DIZ of a ZIP in an old PKZIP
/// method through `unzip` (none when empty). Safe to call on several
/// threads at once.
Result<FileRead> ReadBoardFile(const std::string& path, const std::string& name,
                               std::uint64_t size, const timespec& modified,
                               long read_day, const std::string& unzip);

}  // namespace publisher
