// An external sort of posting lists: short keys (words), each with a list
// of numbers that grow from call to call. The lists are gathered a run at a
// time in memory, the keys of a run sorted and written with their lists to
// a file of its own, and the runs merged in key order at the end, each
// key's lists joined in the order they came. Memory stays that of one run
// whatever the number of postings, and a key is compared once per run, not
// once per posting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "publisher/files/result.h"

namespace publisher {

class PostingRuns {
 public:
  /// Runs of at most about `run_postings` postings, written into `folder`
  /// under names that begin with `base`.
  PostingRuns(std::string folder, std::string base, std::size_t run_postings);
  PostingRuns(const PostingRuns&) = delete;
  PostingRuns& operator=(const PostingRuns&) = delete;
  /// Removes the run files.
  ~PostingRuns();

  /// `postings` for `key` (at most 255 bytes), each greater than every
  /// posting added for that key before: the merged list is their order.
  Status Add(std::string_view key, std::span<const std::uint64_t> postings);

  /// Calls `visit` once per key, in byte order (as unsigned bytes), with
  /// every posting added for it, in the order added.
  Status Merge(
      const std::function<void(std::string_view,
                               const std::vector<std::uint64_t>&)>& visit);

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  // A key of the run in memory: its postings, a chain through `postings_`.
  struct Chain {
    std::uint32_t first = 0, last = 0;
  };
  struct Posting {
    std::uint64_t value = 0;
    std::uint32_t next = 0;  // 0: the chain ends (entry 0 is never used)
  };

  Status Spill();

  std::string folder_, base_;
  std::size_t run_postings_;
  std::unordered_map<std::string, Chain, KeyHash, std::equal_to<>> keys_;
  std::vector<Posting> postings_;
  std::vector<std::string> run_files_;
};

}  // namespace publisher
