// The board check's part on the download folders: with --files-url or
// --files-root each area's listing held against its folder,
// file by file; and with an https:// --site-url, download links over
// http://.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "publisher/board/areas.h"
#include "publisher/board/download_folders.h"
#include "publisher/board/settings.h"

namespace publisher {

/// The folders listed so far by the check, each listed once.
using ListedFolders = std::map<std::string, FolderFiles>;

/// The findings of one area, one line each, in these words:
///   "download links are http:// under the https:// site URL"
///   "no download folder in the directory list" (and the other notes of
///     board/download_folders)
///   "download folder DIR cannot be read: REASON"
///   "NAME listed, not in DIR"
///   "NAME in DIR, not listed"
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
