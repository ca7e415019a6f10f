// The external sort of posting lists.
#include "publisher/files/posting_runs.h"

#include <algorithm>
#include <queue>
#include <utility>

#include "common/platform.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr std::size_t kLongestKey = 255;

void AppendVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

// One run file read a key at a time: each key is its length in one byte,
// its bytes, the number of its postings and the postings, each as the
// difference to the one before (the first to 0), seven bits a byte, the
// lowest first, the high bit set on all but the last byte.
struct RunReader {
  platform::File file = platform::kNoFile;
  std::string buffer;
  std::size_t at = 0;
  int error = 0;
  bool cut_short = false;  // the file ends inside a key's list
  std::string key;
  std::vector<std::uint64_t> postings;

  // The next key and its postings; false at the end or on an error.
  bool Next() {
    if (!Fill(1)) return false;
    const std::size_t length = static_cast<unsigned char>(buffer[at]);
    if (!Fill(1 + length)) return Short();
    key.assign(buffer, at + 1, length);
    at += 1 + length;
    std::uint64_t count = 0;
    if (!Varint(count)) return Short();
    postings.clear();
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t step = 0;
      if (!Varint(step)) return Short();
      value += step;
      postings.push_back(value);
    }
    return true;
  }

  bool Short() {
    cut_short = error == 0;
    return false;
  }

  bool Varint(std::uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!Fill(1)) return false;
      const auto byte = static_cast<unsigned char>(buffer[at++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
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

PostingRuns::PostingRuns(std::string folder, std::string base,
                         std::size_t run_postings)
    : folder_(std::move(folder)),
      base_(std::move(base)),
      run_postings_(std::max<std::size_t>(run_postings, 1)),
      postings_(1) {}

PostingRuns::~PostingRuns() {
  for (const std::string& path : run_files_) platform::RemoveFile(path);
}

Status PostingRuns::Add(std::string_view key,
                        std::span<const std::uint64_t> postings) {
  if (postings.empty()) return Status::Ok();
  key = key.substr(0, kLongestKey);
  auto found = keys_.find(key);
  if (found == keys_.end()) found = keys_.emplace(key, Chain{}).first;
  Chain& chain = found->second;
  for (const std::uint64_t value : postings) {
    const auto index = static_cast<std::uint32_t>(postings_.size());
    postings_.push_back({value, 0});
    if (chain.first == 0) {
      chain.first = index;
    } else {
      postings_[chain.last].next = index;
    }
    chain.last = index;
  }
  if (postings_.size() > run_postings_) return Spill();
  return Status::Ok();
}

namespace {

// The keys of a run in memory, in byte order.
template <typename Keys>
std::vector<const typename Keys::value_type*> InOrder(const Keys& keys) {
  std::vector<const typename Keys::value_type*> order;
  order.reserve(keys.size());
  for (const auto& entry : keys) order.push_back(&entry);
  std::sort(order.begin(), order.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  return order;
}

}  // namespace

Status PostingRuns::Spill() {
  std::string bytes;
  for (const auto* entry : InOrder(keys_)) {
    bytes += static_cast<char>(entry->first.size());
    bytes += entry->first;
    std::uint64_t count = 0;
    for (std::uint32_t i = entry->second.first; i != 0; i = postings_[i].next) {
      ++count;
    }
    AppendVarint(bytes, count);
    std::uint64_t before = 0;
    for (std::uint32_t i = entry->second.first; i != 0; i = postings_[i].next) {
      AppendVarint(bytes, postings_[i].value - before);
      before = postings_[i].value;
    }
  }
  keys_.clear();
  postings_.assign(1, Posting{});
  const std::string path =
      folder_ + "/" + base_ + std::to_string(run_files_.size());
  if (Status written = WriteNewFile(path, bytes); !written.ok()) {
    return written;
  }
  run_files_.push_back(path);
  return Status::Ok();
}

Status PostingRuns::Merge(
    const std::function<void(std::string_view,
                             const std::vector<std::uint64_t>&)>& visit) {
  std::vector<std::uint64_t> list;
  if (run_files_.empty()) {
    for (const auto* entry : InOrder(keys_)) {
      list.clear();
      for (std::uint32_t i = entry->second.first; i != 0;
           i = postings_[i].next) {
        list.push_back(postings_[i].value);
      }
      visit(entry->first, list);
    }
    return Status::Ok();
  }
  if (!keys_.empty()) {
    if (Status spilled = Spill(); !spilled.ok()) return spilled;
  }
  std::vector<RunReader> readers(run_files_.size());
  Status status;
  // Equal keys come off the heap in run order, so that their lists join
  // in the order they were added.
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
    if (readers[i].Next()) heads.emplace(readers[i].key, i);
  }
  std::string key;
  bool any = false;
  while (status.ok() && !heads.empty()) {
    Head head = heads.top();
    heads.pop();
    if (!any || head.first != key) {
      if (any) visit(key, list);
      key = std::move(head.first);
      list.clear();
      any = true;
    }
    RunReader& reader = readers[head.second];
    list.insert(list.end(), reader.postings.begin(), reader.postings.end());
    if (reader.Next()) heads.emplace(reader.key, head.second);
  }
  for (std::size_t i = 0; i < readers.size(); ++i) {
    if (status.ok() && readers[i].error != 0) {
      status = CallFailure("read", run_files_[i], readers[i].error);
    }
    if (status.ok() && readers[i].cut_short) {
      status = Failure{run_files_[i] + ": ends inside a list"};
    }
    if (readers[i].file != platform::kNoFile) platform::Close(readers[i].file);
  }
  if (status.ok() && any) visit(key, list);
  return status;
}

}  // namespace publisher
