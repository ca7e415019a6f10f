// The board check's part on the download folders.
#include "publisher/run/folder_check.h"

#include <limits>

#include "publisher/board/listings.h"

namespace publisher {

std::vector<std::string> CheckDownloadFiles(const Settings& settings,
                                            const BoardArea& area,
                                            const AreaListing& listing,
                                            ListedFolders& folders) {
  std::vector<std::string> findings;
  const bool whole = area.file.state == AreaFileState::kWhole;
  const std::string& prefix =
      area.download_prefix || whole ? LinkPrefix(area) : listing.prefix;
  if (settings.options.site_url.starts_with("https://") &&
      prefix.starts_with("http://")) {
    findings.emplace_back(
        "download links are http:// under the https:// site URL");
  }
  if (!UsesDownloadFolders(settings.options)) return findings;
  if (!area.download_note.empty()) findings.push_back(area.download_note);
  if (area.download_host.empty()) return findings;
  auto [at, fresh] = folders.try_emplace(area.download_host);
  if (fresh) at->second = ListDownloadFolder(area.download_host);
  const FolderFiles& files = at->second;
  const std::string& dir = files.folder;
  if (!files.error.empty()) {
    findings.push_back("download folder " + dir +
                       " cannot be read: " + files.error);
    return findings;
  }
  const AreaSummary summary = SummarizeListing(
      listing.bytes, listing.header_lines, "", false,
      std::numeric_limits<long>::max(), settings.code_page, true);
  const FileComparison comparison = CompareFiles(summary.listed, files);
  for (const std::string& name : comparison.missing) {
    findings.push_back(name + " listed, not in " + dir);
  }
  for (const std::string& name : comparison.unlisted) {
    findings.push_back(name + " in " + dir + ", not listed");
  }
  for (const SizeDiffers& size : comparison.sizes) {
    findings.push_back(size.name + " is " + std::to_string(size.on_disk) +
                       " bytes in " + dir + ", listed as " +
                       std::to_string(size.listed));
  }
  return findings;
}

}  // namespace publisher
