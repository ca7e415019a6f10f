// The external sort of short entries.
#include "publisher/files/sorted_runs.h"

#include <algorithm>
#include <queue>
#include <utility>

#include "common/platform.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

// Sorts entries by spilling sorted runs to files and merging them through a heap. Add gathers
// entries until a run is full, and Spill writes them to the next numbered file. Merge spills what
// is left and keeps one reader per file, with each reader's current entry in the heap; when
// nothing was spilled, it sorts and visits the entries in memory. Run files stay until the
// destructor removes them.
constexpr std::size_t kReadBuffer = 64 * 1024;

// One run file read an entry at a time: each entry is its length in one
// byte, then its bytes.
struct RunReader {
  platform::File file = platform::kNoFile;
  std::string buffer;
  std::size_t at = 0;
  int error = 0;
  bool cut_short = false;  // the file ends inside an entry
  std::string entry;

  // The next entry into `entry`; false at the end or on an error.
  bool Next() {
    if (!Fill(1)) return false;
    // Where char is signed, a length of 200 would otherwise read as -56 and turn into a huge size.
    const std::size_t length = static_cast<unsigned char>(buffer[at]);
    if (!Fill(1 + length)) {
      cut_short = error == 0;
      return false;
    }
    // `at` is read only after Fill, which may move the unread bytes to the front and reset it to
    // 0.
    entry.assign(buffer, at + 1, length);
    at += 1 + length;
    return true;
  }

  // At least `wanted` bytes from `at` in the buffer, unless the file ends.
  bool Fill(std::size_t wanted) {
    if (buffer.size() - at >= wanted) return true;
    buffer.erase(0, at);
    at = 0;
    while (buffer.size() < wanted) {
      const std::size_t had = buffer.size();
      buffer.resize(had + kReadBuffer);
      const platform::Transfer read =
          platform::Read(file, buffer.data() + had, kReadBuffer);
      buffer.resize(had + read.bytes);
      if (read.error != 0) {
        error = read.error;
        return false;
      }
      if (read.bytes == 0) return false;
    }
    return true;
  }
};

}  // namespace

SortedRuns::SortedRuns(std::string folder, std::string base,
                       std::size_t run_entries)
    : folder_(std::move(folder)),
      base_(std::move(base)),
      run_entries_(std::max<std::size_t>(run_entries, 1)) {}

SortedRuns::~SortedRuns() {
  for (const std::string& path : run_files_) platform::RemoveFile(path);
}

Status SortedRuns::Add(std::string_view entry) {
  // Spill stores the length in one byte, so a longer entry is cut to 255 bytes.
  held_.emplace_back(entry.substr(0, 255));
  if (held_.size() >= run_entries_) return Spill();
  return Status::Ok();
}

Status SortedRuns::Spill() {
  // Strings compare as unsigned bytes here and in Merge's heap; the merge relies on both orders
  // being the same.
  std::sort(held_.begin(), held_.end());
  std::string bytes;
  for (const std::string& entry : held_) {
    bytes += static_cast<char>(entry.size());
    bytes += entry;
  }
  held_.clear();
  held_.shrink_to_fit();
  const std::string path =
      folder_ + "/" + base_ + std::to_string(run_files_.size());
  if (Status written = WriteNewFile(path, bytes); !written.ok()) {
    return written;
  }
  run_files_.push_back(path);
  return Status::Ok();
}

Status SortedRuns::Merge(const std::function<void(std::string_view)>& visit) {
  if (run_files_.empty()) {
    std::sort(held_.begin(), held_.end());
    for (const std::string& entry : held_) visit(entry);
    return Status::Ok();
  }
  if (!held_.empty()) {
    if (Status spilled = Spill(); !spilled.ok()) return spilled;
  }
  std::vector<RunReader> readers(run_files_.size());
  Status status;
  using Head = std::pair<std::string, std::size_t>;
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  for (std::size_t i = 0; i < readers.size(); ++i) {
    const platform::Opened in =
        platform::Open(run_files_[i], platform::OpenMode::kRead);
    if (in.file == platform::kNoFile) {
      status = CallFailure("read", run_files_[i], in.error);
      break;
    }
    readers[i].file = in.file;
    if (readers[i].Next()) heads.emplace(readers[i].entry, i);
  }
  while (status.ok() && !heads.empty()) {
    const Head head = heads.top();
    heads.pop();
    visit(head.first);
    RunReader& reader = readers[head.second];
    // The run is sorted, so its next entry is never smaller than the one just visited: runs {a, c}
    // and {b} give a, b, c.
    if (reader.Next()) heads.emplace(reader.entry, head.second);
  }
  // Runs after a failure too, so that each opened file is closed; the first failure is the one
  // returned. A read error surfaces only here, after `visit` has had the merged entries.
  for (std::size_t i = 0; i < readers.size(); ++i) {
    if (status.ok() && readers[i].error != 0) {
      status = CallFailure("read", run_files_[i], readers[i].error);
    }
    if (status.ok() && readers[i].cut_short) {
      status = Failure{run_files_[i] + ": ends inside an entry"};
    }
    if (readers[i].file != platform::kNoFile) platform::Close(readers[i].file);
  }
  return status;
}

}  // namespace publisher
