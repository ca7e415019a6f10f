// Programs found in the folders of PATH.
#include "publisher/files/program_path.h"

#include <string_view>

#include "common/platform.h"
#include "common/platform_console.h"
#include "common/platform_process.h"

namespace publisher {

// Tries the folders of PATH from left to right and returns at the first candidate that is both
// runnable and a regular file; an unset PATH counts as an empty one.
std::string ProgramInPath(const std::string& file) {
  const char* path_variable = platform::Environment("PATH");
  std::string_view folders = path_variable != nullptr ? path_variable : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(platform::PathListSeparator());
    std::string candidate(folders.substr(0, colon));
    if (candidate.empty()) candidate.push_back('.');
    candidate += '/';
    candidate += file;
    const platform::EntryInfo entry = platform::Inspect(candidate, true);
    if (platform::IsRunnable(candidate) && entry.error == 0 &&
        entry.kind == platform::Kind::kFile) {
      return platform::AbsolutePath(candidate);
    }
    // The last folder has no separator behind it; npos + 1 would wrap to 0, remove nothing and
    // loop forever.
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace publisher
