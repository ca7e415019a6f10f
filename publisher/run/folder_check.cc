// The board check's part on the download folders.
#include "publisher/run/folder_check.h"

#include <limits>
#include <utility>

#include "publisher/board/listings.h"

namespace publisher {

// Fills in which areas share each folder before the first area is checked; CheckDownloadFiles
// needs the full list to know whether a folder is shared and which area comes last.
ListedFolders FoldersToCheck(const Board& board) {
  ListedFolders folders;
  for (auto& [host, areas] : AreasByFolder(board)) {
    folders[host].areas = std::move(areas);
  }
  return folders;
}

std::vector<std::string> CheckDownloadFiles(const Settings& settings,
                                            const BoardArea& area,
                                            const AreaListing& listing,
                                            ListedFolders& folders) {
  std::vector<std::string> findings;
  const bool whole = area.file.state == AreaFileState::kWhole;
  const std::string& prefix =
      area.download_prefix || whole ? LinkPrefix(area) : listing.prefix;
  // Checked ahead of the folder tests below, so it is also said for areas without a download
  // folder.
  if (settings.options.site_url.starts_with("https://") &&
      prefix.starts_with("http://")) {
    findings.emplace_back(
        "download links are http:// under the https:// site URL");
  }
  if (!UsesDownloadFolders(settings.options)) return findings;
  if (!area.download_note.empty()) findings.push_back(area.download_note);
  if (area.download_host.empty()) return findings;
  CheckedFolder& folder = folders[area.download_host];
  // The folder is listed at the first area that uses it and kept in `folders` for the others. A
  // failed listing is kept as well: it is not tried again, and each area sharing the folder
  // reports the error.
  if (!folder.read) {
    folder.files = ListDownloadFolder(area.download_host);
    folder.read = true;
  }
  const FolderFiles& files = folder.files;
  const bool shared = folder.areas.size() > 1;
  const std::string& dir = files.folder;
  if (!files.error.empty()) {
    findings.push_back("download folder " + dir +
                       " cannot be read: " + files.error);
    return findings;
  }
  const AreaSummary summary = SummarizeListing(
      listing.bytes, listing.header_lines, "", false,
      std::numeric_limits<long>::max(), settings.code_page, true);
  // For a shared folder the last argument is false, because a file this listing lacks may well
  // stand in the listing of another area; that question waits for the last area below.
  const FileComparison comparison =
      CompareFiles(summary.listed, files, !shared);
  for (const std::string& name : comparison.missing) {
    findings.push_back(name + " listed, not in " + dir);
  }
  for (const std::string& name : comparison.unlisted) {
    findings.push_back(name + " in " + dir + ", not listed");
  }
  // The names gather in `listed_keys` from area to area. Say areas 3 and 5 share a folder, 3 lists
  // A.ZIP and 5 lists B.ZIP: after area 5 only a file such as C.ZIP is left to report, once, for
  // both.
  if (shared) {
    for (const ListedFile& file : summary.listed) {
      folder.listed_keys.insert(dosname::CaseKey(file.name));
    }
    // Said once, when every area sharing the folder has had its say.
    if (area.number == folder.areas.back()) {
      const std::string by = AreaNumbers(folder.areas);
      for (const std::string& name : UnlistedFiles(files, folder.listed_keys)) {
        findings.push_back(name + " in " + dir + ", not listed by " + by);
      }
    }
  }
  // Sizes are compared for each area's own listing, shared folder or not, so two areas listing the
  // same file can each report it.
  for (const SizeDiffers& size : comparison.sizes) {
    findings.push_back(size.name + " is " + std::to_string(size.on_disk) +
                       " bytes in " + dir + ", listed as " +
                       std::to_string(size.listed));
  }
  return findings;
}

}  // namespace publisher
