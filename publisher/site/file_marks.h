// The board pages' view of the download folders: each area's listing held
// against its folder (each folder listed once a publish), a line per area
// with findings, and the listed files the folder does not hold marked "not
// on the board" in the search data, new.htm and the feed instead of linked.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/board/areas.h"
#include "publisher/board/download_folders.h"
#include "publisher/board/listings.h"
#include "publisher/board/settings.h"

namespace publisher {

/// A new file's name cell no longer a link: the shown name, then "(not on
/// the board)". A name that is no link stays as it is.
std::string NotOnBoardName(std::string_view name_html);

/// Holds each area's listed files (`summaries[i].listed`, with the areas'
/// new files) against its download folder, marks the files that are not
/// there, and gives one line per area with findings, such as "area 3:
/// files: 2 listed but not on disk" or "area 3: files: download folder
/// /srv/bbs/dir3 cannot be read: No such file or directory".
/// The board's download folders, each listed once, on the -j threads.
using DownloadListings = std::map<std::string, FolderFiles>;
DownloadListings ListDownloadFolders(const Settings& settings,
                                     const Board& board);
std::vector<std::string> MarkFilesOnBoard(const Board& board,
                                          const DownloadListings& folders,
                                          std::vector<AreaSummary>& summaries);

}  // namespace publisher
