// An in-memory file with a path, so that fuzz inputs reach the text-file
// layer through a real file descriptor, as the programs' files do.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

class MemFile {
 public:
  MemFile() : fd_(::memfd_create("fuzz", 0)) {
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemFile() { ::close(fd_); }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  /// The name under which the text-file layer opens the file.
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  /// Replaces what the file holds.
  void Set(std::string_view bytes) {
    if (::ftruncate(fd_, 0) != 0) Fail("ftruncate");
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put =
          ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                   static_cast<off_t>(done));
      if (put <= 0) Fail("pwrite");
      done += static_cast<std::size_t>(put);
    }
  }

  /// Everything the file holds now.
  std::string Get() const {
    std::string bytes;
    char chunk[65536];
    off_t at = 0;
    for (;;) {
      const ssize_t got = ::pread(fd_, chunk, sizeof chunk, at);
      if (got < 0) Fail("pread");
      if (got == 0) return bytes;
      bytes.append(chunk, static_cast<std::size_t>(got));
      at += got;
    }
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::perror(what);
    std::abort();
  }

  int fd_;
  std::string path_;
};

/// The input/output failure report goes to standard output; a fuzz run
/// would drown in them.
inline void SilenceStandardOutput() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

}  // namespace fuzz
