// One publish at a time per board.
#include "publisher/run/lock.h"

#include <chrono>
#include <thread>

#include "common/platform_process.h"
#include "publisher/board/board_files.h"
#include "publisher/files/file_work.h"
#include "publisher/files/result.h"

namespace publisher {

namespace {

// The process id the holder wrote, "?" when there is none yet.
std::string HolderOf(const std::string& path) {
  const Result<std::string> text = ReadWholeFile(path, path);
  if (!text.ok()) return "?";
  std::string id;
  for (char c : *text) {
    if (c < '0' || c > '9') break;
    id += c;
  }
  return id.empty() ? "?" : id;
}

// This process's id as the lock file's only line.
int WriteHolder(platform::File file) {
  const std::string id = std::to_string(platform::ProcessId()) + "\n";
  if (const int cut = platform::Truncate(file, 0); cut != 0) return cut;
  const platform::Transfer put = platform::Write(file, id.data(), id.size());
  return put.error;
}

}  // namespace

BoardLock::~BoardLock() {
  if (file_ != platform::kNoFile) platform::Close(file_);
}

BoardLock& BoardLock::operator=(BoardLock&& other) noexcept {
  if (this != &other) {
    if (file_ != platform::kNoFile) platform::Close(file_);
    file_ = other.file_;
    other.file_ = platform::kNoFile;
  }
  return *this;
}

LockOutcome TakeBoardLock(const std::string& path, int wait_seconds) {
  LockOutcome outcome;
  const platform::Opened opened =
      platform::Open(path, platform::OpenMode::kUpdate);
  if (opened.file == platform::kNoFile) {
    outcome.failure =
        CallFailure("open the lock file", path, opened.error).words;
    return outcome;
  }
  BoardLock lock(opened.file);
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
  while (true) {
    const int locked = platform::TryLock(opened.file);
    if (locked == 0) break;
    if (!platform::IsBusy(locked)) {
      outcome.failure = CallFailure("lock", path, locked).words;
      return outcome;
    }
    if (std::chrono::steady_clock::now() >= until) {
      outcome.busy = true;
      outcome.holder = HolderOf(path);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (const int written = WriteHolder(opened.file); written != 0) {
    outcome.failure = CallFailure("write", path, written).words;
    return outcome;
  }
  outcome.lock = std::move(lock);
  return outcome;
}

}  // namespace publisher
