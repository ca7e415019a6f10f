// An external sort of short byte strings: entries are gathered a run at a
// time in memory, each run sorted and written to a file of its own in a
// folder, and the runs merged in order at the end. Memory stays that of one
// run whatever the number of entries.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/files/result.h"

namespace publisher {

class SortedRuns {
 public:
  /// Runs of at most `run_entries` entries, written into `folder` under
  /// names that begin with `base`.
  SortedRuns(std::string folder, std::string base, std::size_t run_entries);
  SortedRuns(const SortedRuns&) = delete;
  SortedRuns& operator=(const SortedRuns&) = delete;
  /// Removes the run files.
  ~SortedRuns();

  /// One entry of at most 255 bytes.
  Status Add(std::string_view entry);

  /// Calls `visit` with every entry added, in byte order (as unsigned
  /// bytes), equal entries each once per Add.
  Status Merge(const std::function<void(std::string_view)>& visit);

 private:
  Status Spill();

  std::string folder_, base_;
  std::size_t run_entries_;
  std::vector<std::string> held_;
  std::vector<std::string> run_files_;
};

}  // namespace publisher
