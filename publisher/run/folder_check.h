// The board check's part on the download folders: with --files-url or
// --files-root each area's listing held against its folder,
// file by file; and with an https:// --site-url, download links over
// http://.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "publisher/board/areas.h"
#include "publisher/board/download_folders.h"
#include "publisher/board/settings.h"

namespace publisher {

/// A download folder as the check goes through the areas: listed once, at
/// the first area whose folder it is, and the names every area sharing it
/// lists gathered up to the last of them.
struct CheckedFolder {
  bool read = false;
  FolderFiles files;
  std::vector<unsigned long long> areas;  // the areas sharing it
  std::set<std::string> listed_keys;      // dosname::CaseKey of each name
};
using ListedFolders = std::map<std::string, CheckedFolder>;

/// Every area's download folder, none listed yet.
ListedFolders FoldersToCheck(const Board& board);

/// The findings of one area, one line each, in these words:
///   "download links are http:// under the https:// site URL"
///   "no download folder in the directory list" (and the other notes of
///     board/download_folders)
///   "download folder DIR cannot be read: REASON"
///   "NAME listed, not in DIR"
///   "NAME in DIR, not listed" (a folder of one area)
///   "NAME in DIR, not listed by areas 1, 3, 7" (a folder those areas
///     share, at the last of them)
///   "NAME is SIZE bytes in DIR, listed as SIZE"
/// `listing` is the listing's bytes (empty when it has none) with its
/// header lines; `prefix` the download prefix of the area file corvine
/// writes, for an area whose area file is not there yet.
struct AreaListing {
  std::string bytes;
  int header_lines = 0;
  std::string prefix;
};
std::vector<std::string> CheckDownloadFiles(const Settings& settings,
                                            const BoardArea& area,
                                            const AreaListing& listing,
                                            ListedFolders& folders);

}  // namespace publisher
