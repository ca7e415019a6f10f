// Pages in parts.
#include "publisher/files/page_parts.h"

#include "common/platform.h"
#include "pagegen/pagenav.h"

namespace publisher {

// Finds, puts live and removes the numbered parts of a page by asking for part after part until
// one is missing, so a gap hides whatever lies behind it, and removal works from the last part
// down to leave no gap.
std::uint64_t PagesIn(const std::string& folder, const std::string& page) {
  std::uint64_t pages = 0;
  while (platform::Inspect(
             folder + "/" + pagegen::PagePartName(page, pages + 1), false)
             .error == 0) {
    ++pages;
  }
  return pages;
}

Status PutPagesLive(const std::string& from, const LiveName& to,
                    std::uint64_t pages, LiveMode mode) {
  // Counting down to 1 ends at 0 without wrapping the unsigned number, and 0 pages do nothing.
  for (std::uint64_t page = pages; page >= 1; --page) {
    const std::string name = pagegen::PagePartName(to.name, page);
    const std::string made = pagegen::PagePartName(from, page);
    if (Status put = PutLive(made, {to.folder, name}, mode); !put.ok()) {
      return put;
    }
  }
  return Status::Ok();
}

std::vector<std::string> PagesAfter(const std::string& live,
                                    const std::string& page,
                                    std::uint64_t pages) {
  std::uint64_t last = pages;
  // With `pages` 2 and parts 3 and 4 live, `last` ends at 4 and the result is part 4, then part 3.
  while (platform::Inspect(live + "/" + pagegen::PagePartName(page, last + 1),
                           false)
             .error == 0) {
    ++last;
  }
  std::vector<std::string> after;
  for (; last > pages; --last) {
    after.push_back(pagegen::PagePartName(page, last));
  }
  return after;
}

Status RemovePagesAfter(const std::string& live, const std::string& page,
                        std::uint64_t pages) {
  for (const std::string& name : PagesAfter(live, page, pages)) {
    const std::string path = live + "/" + name;
    const int removed = platform::RemoveFile(path);
    // A part that vanished since it was listed counts as removed.
    if (removed != 0 && !platform::IsNotFound(removed)) {
      return CallFailure("remove the page left over", path, removed);
    }
  }
  return Status::Ok();
}

}  // namespace publisher
