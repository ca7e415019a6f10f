// The board pages' view of the download folders.
#include "publisher/site/file_marks.h"

#include <map>
#include <set>

#include "publisher/board/download_folders.h"
#include "publisher/files/parallel.h"

namespace publisher {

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
  ForEachIndex(each.size(), settings.options.jobs, [&](std::size_t i) {
    *each[i] = ListDownloadFolder(each[i]->folder);
  });
  return folders;
}

namespace {

void Mark(const FileComparison& comparison, AreaSummary& summary) {
  std::set<std::string> missing;
  for (const std::string& name : comparison.missing) {
    missing.insert(DosKey(name));
  }
  if (missing.empty()) return;
  for (ListedFile& file : summary.listed) {
    file.on_board = !missing.contains(DosKey(file.name));
  }
  for (NewFile& file : summary.new_files) {
    if (!missing.contains(DosKey(file.name))) continue;
    file.on_board = false;
    file.cells = NotOnBoardCells(file.cells);
  }
}

}  // namespace

std::string NotOnBoardCells(std::string_view cells) {
  constexpr std::string_view kLink = "<td><a href=\"";
  if (!cells.starts_with(kLink)) return std::string(cells);
  const std::size_t shown = cells.find("\">", kLink.size());
  const std::size_t end = cells.find("</a></td>", kLink.size());
  if (shown == std::string_view::npos || end == std::string_view::npos ||
      shown > end) {
    return std::string(cells);
  }
  return "<td>" + std::string(cells.substr(shown + 2, end - shown - 2)) +
         " <em>(not on the board)</em></td>" +
         std::string(cells.substr(end + 9));
}

std::vector<std::string> MarkFilesOnBoard(const Board& board,
                                          const DownloadListings& folders,
                                          std::vector<AreaSummary>& summaries) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < board.areas.size() && i < summaries.size(); ++i) {
    const BoardArea& area = board.areas[i];
    if (area.download_host.empty()) continue;
    const std::string head =
        "area " + std::to_string(area.number) + ": files: ";
    const FolderFiles& files = folders.at(area.download_host);
    if (!files.error.empty()) {
      lines.push_back(head + "download folder " + files.folder +
                      " cannot be read: " + files.error);
      continue;
    }
    const FileComparison comparison =
        CompareFiles(summaries[i].listed, files.files);
    Mark(comparison, summaries[i]);
    if (!comparison.clean()) {
      lines.push_back(head + ComparisonSummary(comparison));
    }
  }
  return lines;
}

}  // namespace publisher
