// One publish at a time per board: an advisory lock on a file in the
// publisher's folder inside the work folder, which the system lets go when
// the publisher ends, however it ends, so nothing stale is ever left to
// delete by hand.
#pragma once

#include <string>

#include "common/platform.h"

namespace publisher {

/// The lock, held for as long as this object lives.
class BoardLock {
 public:
  BoardLock() = default;
  explicit BoardLock(platform::File file) : file_(file) {}
  BoardLock(BoardLock&& other) noexcept : file_(other.file_) {
    other.file_ = platform::kNoFile;
  }
  BoardLock& operator=(BoardLock&& other) noexcept;
  BoardLock(const BoardLock&) = delete;
  ~BoardLock();

 private:
  platform::File file_ = platform::kNoFile;
};

/// How taking the lock went: the lock, or another publisher holding it
/// (with its process id as it wrote it, empty when it has not written it
/// yet), or a failure.
struct LockOutcome {
  BoardLock lock;
  bool busy = false;
  std::string holder;
  std::string failure;
};

/// Takes the lock of the file `path`, trying for up to `wait_seconds`
/// seconds, and writes this process's id into it. A lock file that is a
/// link, a folder or anything but a plain file is never opened through:
/// that is a failure, and what it leads to stays untouched.
LockOutcome TakeBoardLock(const std::string& path, int wait_seconds);

}  // namespace publisher
