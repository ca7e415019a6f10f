// The board pages' view of the download folders.
#include "publisher/site/file_marks.h"

#include <map>
#include <set>

#include "publisher/board/download_folders.h"
#include "publisher/files/parallel.h"

namespace publisher {

// Compares what the areas list with what their download folders hold. ListDownloadFolders comes
// first and reads a folder once, however many areas share it; MarkFilesOnBoard then looks folders
// up in that map with at(), which throws for an absent one, so both calls need the same board.
// Mark records missing files in the summaries, and the findings are returned as lines. For a
// shared folder the listed names are pooled, and files on disk that no area lists are reported
// once.
DownloadListings ListDownloadFolders(const Settings& settings,
                                     const Board& board) {
  std::map<std::string, FolderFiles> folders;
  for (const BoardArea& area : board.areas) {
    if (!area.download_host.empty()) folders[area.download_host];
  }
  std::vector<FolderFiles*> each;
  for (auto& [folder, files] : folders) {
    files.folder = folder;
    each.push_back(&files);
  }
  // The map is complete before the threads start and each index writes its own entry, so no lock
  // is needed.
  ForEachIndex(each.size(), settings.options.jobs, [&](std::size_t i) {
    *each[i] = ListDownloadFolder(each[i]->folder);
  });
  return folders;
}

namespace {

void Mark(const FileComparison& comparison, AreaSummary& summary) {
  std::set<std::string> missing;
  for (const std::string& name : comparison.missing) {
    // Both sides are compared by CaseKey, so a difference in letter case alone does not make a
    // file missing.
    missing.insert(dosname::CaseKey(name));
  }
  if (missing.empty()) return;
  for (ListedFile& file : summary.listed) {
    file.on_board = !missing.contains(dosname::CaseKey(file.name));
  }
  for (NewFile& file : summary.new_files) {
    if (!missing.contains(dosname::CaseKey(file.name))) continue;
    file.on_board = false;
    file.name_html = NotOnBoardName(file.name_html);
  }
}

}  // namespace

std::string NotOnBoardName(std::string_view name_html) {
  constexpr std::string_view kLink = "<a href=\"";
  constexpr std::string_view kEnd = "</a>";
  if (!name_html.starts_with(kLink) || !name_html.ends_with(kEnd)) {
    return std::string(name_html);
  }
  // The shown name is escaped, so the last "\">" ends the link's tag,
  // whatever the download prefix in the address holds.
  const std::size_t shown = name_html.rfind("\">");
  // A match inside the opening text means the address was never closed, so the cell is left alone.
  if (shown == std::string_view::npos || shown < kLink.size()) {
    return std::string(name_html);
  }
  // For a link to "d/A.ZIP" showing "A.ZIP", the cell has 27 characters and shown is 16, so 27 - 4
  // - 16 - 2 = 5 characters are kept from 18 on.
  return std::string(name_html.substr(
             shown + 2, name_html.size() - kEnd.size() - shown - 2)) +
         " <em>(not on the board)</em>";
}

std::vector<std::string> MarkFilesOnBoard(const Board& board,
                                          const DownloadListings& folders,
                                          std::vector<AreaSummary>& summaries) {
  std::vector<std::string> lines;
  const std::map<std::string, std::vector<unsigned long long>> sharing =
      AreasByFolder(board);
  // The names the areas sharing a folder list, gathered up to the last.
  std::map<std::string, std::set<std::string>> listed_keys;
  for (std::size_t i = 0; i < board.areas.size() && i < summaries.size(); ++i) {
    const BoardArea& area = board.areas[i];
    if (area.download_host.empty()) continue;
    const std::string head =
        "area " + std::to_string(area.number) + ": files: ";
    const FolderFiles& files = folders.at(area.download_host);
    // An unreadable folder must not pass for an empty one, or its whole listing would be marked
    // missing; the files keep their links.
    if (!files.error.empty()) {
      lines.push_back(head + "download folder " + files.folder +
                      " cannot be read: " + files.error);
      continue;
    }
    const std::vector<unsigned long long>& areas =
        sharing.at(area.download_host);
    const bool shared = areas.size() > 1;
    // A file this area does not list may be listed by another area of a shared folder, so unlisted
    // files wait for the pooled check below.
    const FileComparison comparison =
        CompareFiles(summaries[i].listed, files, !shared);
    Mark(comparison, summaries[i]);
    if (!comparison.clean()) {
      lines.push_back(head + ComparisonSummary(comparison));
    }
    if (!shared) continue;
    std::set<std::string>& keys = listed_keys[area.download_host];
    for (const ListedFile& file : summaries[i].listed) {
      keys.insert(dosname::CaseKey(file.name));
    }
    // Relies on AreasByFolder giving the numbers in board order: if areas 2 and 5 share a folder,
    // the check waits for 5, when the names of both are in keys.
    if (area.number != areas.back()) continue;
    // Said once for the folder, when every area sharing it has had its say.
    const std::size_t unlisted = UnlistedFiles(files, keys).size();
    if (unlisted > 0) {
      lines.push_back("files: download folder " + files.folder + " of " +
                      AreaNumbers(areas) + ": " + std::to_string(unlisted) +
                      " on disk but not listed");
    }
  }
  return lines;
}

}  // namespace publisher
