// Short reads on demand: this header replaces read() for the whole fuzz
// program (include it in exactly one file) so that reads of one chosen file
// give at most a chosen number of bytes, as pipes, terminals and network file
// systems may. A reader that refills its buffer then meets a line, a line end
// or a number text cut at any byte, without 64 KiB of filler in front.
#pragma once

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

namespace fuzz {

struct ShortReads {
  dev_t device = 0;
  ino_t inode = 0;
  std::size_t limit = 0;  // 0: reads are not shortened
};
inline ShortReads g_short_reads;

/// Reads of the file open as `fd` (any descriptor of it) give at most
/// `limit` bytes from now on; 0 switches this off.
inline void ShortenReadsOf(int fd, std::size_t limit) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return;
  g_short_reads = {info.st_dev, info.st_ino, limit};
}

}  // namespace fuzz

extern "C" ssize_t read(int fd, void* buffer, std::size_t count) {
  const fuzz::ShortReads& rule = fuzz::g_short_reads;
  if (rule.limit != 0 && count > rule.limit) {
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_ino == rule.inode &&
        info.st_dev == rule.device) {
      count = rule.limit;
    }
  }
  return ::syscall(SYS_read, fd, buffer, count);
}
