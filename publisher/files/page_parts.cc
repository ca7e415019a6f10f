// Pages in parts.
#include "publisher/files/page_parts.h"

#include "common/platform.h"
#include "pagegen/pagenav.h"

namespace publisher {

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
  for (std::uint64_t page = pages; page >= 1; --page) {
    const std::string name = pagegen::PagePartName(to.name, page);
    const std::string made = pagegen::PagePartName(from, page);
    if (Status put = PutLive(made, {to.folder, name}, mode); !put.ok()) {
      return put;
    }
  }
  return Status::Ok();
}

Status RemovePagesAfter(const std::string& live, const std::string& page,
                        std::uint64_t pages) {
  std::uint64_t last = pages;
  while (platform::Inspect(live + "/" + pagegen::PagePartName(page, last + 1),
                           false)
             .error == 0) {
    ++last;
  }
  for (; last > pages; --last) {
    const std::string path = live + "/" + pagegen::PagePartName(page, last);
    const int removed = platform::RemoveFile(path);
    if (removed != 0 && !platform::IsNotFound(removed)) {
      return CallFailure("remove the page left over", path, removed);
    }
  }
  return Status::Ok();
}

}  // namespace publisher
