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

// The process id the holder wrote, read through the open lock file (never
// through a link); empty when there is none yet or it is cut short.
std::string HolderOf(platform::File file) {
  std::string text(32, '\0');
  const platform::Transfer got = platform::Read(file, text.data(), text.size());
  if (got.error != 0) return {};
  text.resize(got.bytes);
  std::string id;
  for (char c : text) {
    if (c == '\n') return id;
    if (c < '0' || c > '9') return {};
    id += c;
  }
  return {};  // no whole line: the holder is writing it
}

// This process's id as the lock file's only line: written over what is
// there and then cut to its size, never emptied first, so that a publish
// waiting for the lock reads a whole line or none.
int WriteHolder(platform::File file) {
  const std::string id = std::to_string(platform::ProcessId()) + "\n";
  const platform::Transfer put = platform::Write(file, id.data(), id.size());
  if (put.error != 0) return put.error;
  if (put.bytes != id.size()) return platform::DiskFullError();
  return platform::Truncate(file, id.size());
}

// Why the lock file cannot be the lock, empty when it can: it must be a
// plain file, and nothing that a link leads to is ever written.
std::string NotAPlainFile(const std::string& path) {
  const platform::EntryInfo entry = platform::Inspect(path, false);
  if (entry.error != 0 || entry.kind == platform::Kind::kFile) return {};
  const char* what = entry.kind == platform::Kind::kLink     ? "a link"
                     : entry.kind == platform::Kind::kFolder ? "a folder"
                                                             : "no plain file";
  return "the lock file " + path + " is " + what +
         ": not followed, left as it is (remove it to publish)";
}

}  // namespace

BoardLock::~BoardLock() {
  if (file_ == platform::kNoFile) return;
  // Emptied while still held: a publish that finds the lock free later
  // reads no process that has ended (only a killed publish leaves its id).
  platform::Truncate(file_, 0);
  platform::Close(file_);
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
  outcome.failure = NotAPlainFile(path);
  if (!outcome.failure.empty()) return outcome;
  // A link planted after the look above is refused by the open itself.
  const platform::Opened opened =
      platform::Open(path, platform::OpenMode::kUpdatePlain);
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
      outcome.holder = HolderOf(opened.file);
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
