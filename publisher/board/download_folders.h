// The board's download folders: each area's folder from DIR.LST (bytes
// 30-59) as the host has it, the files root they lie below, the download
// prefix of each area under --files-url, and the files a folder holds on
// disk held against the files its listing names.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/board/areas.h"
#include "publisher/board/listings.h"
#include "publisher/board/settings.h"

namespace publisher {

/// Whether the publish looks at the download folders at all: --files-url,
/// --files-root or --file-pages.
bool UsesDownloadFolders(const Options& options);

/// The longest folder that every one of `folders` ("/" between parts, no
/// "/" at the end) lies in, part by part: "/a/b/c" and "/a/b/d" give
/// "/a/b", "/a/bc" and "/a/bd" give "/a", one folder gives itself; empty
/// for none or for folders with nothing in common.
std::string CommonFolder(const std::vector<std::string>& folders);

/// Where `folder` lies below `root` ("/" between parts): "" when it is the
/// root, "dir2/new" below it, nothing when it is not inside it. With
/// `ignore_case` (a host that finds names in any case) the root matches
/// whatever the letter case of A-Z; the part below keeps `folder`'s.
std::optional<std::string> FolderBelow(std::string_view folder,
                                       std::string_view root,
                                       bool ignore_case = false);

/// The download prefix of a folder `below` the files root served at
/// `files_url` (no "/" at its end): the address, "/", each part of `below`
/// percent-encoded but for A-Z a-z 0-9 - . _ ~, then "/" when there is a
/// part. It goes into line 6 of an area file, which is HTML: it holds none
/// of & < > " '.
std::string DownloadPrefix(std::string_view files_url, std::string_view below);

/// A file in a download folder.
struct DiskFile {
  std::string name;  // as the folder has it
  std::uint64_t size = 0;
  timespec modified{};
};

/// A download folder as listed once: its files (no folders) in byte order of
/// their names, or why it cannot be read, and its names as DOS compares
/// them, made once for every area that shares the folder.
struct FolderFiles {
  std::string folder;  // the host folder
  std::string error;   // empty when it was read
  std::vector<DiskFile> files;
  std::vector<std::string> keys;  // dosname::CaseKey of each of `files`
  // Each key: the first of `files` in byte order with it, as the programs
  // find a name among names that differ in case alone.
  std::map<std::string, std::size_t> by_key;
};
FolderFiles ListDownloadFolder(const std::string& folder);

/// Fills `keys` and `by_key` from `files`.
void KeyFolderFiles(FolderFiles& folder);

/// A listed file whose size on disk is not the listing's.
struct SizeDiffers {
  std::string name;
  std::uint64_t listed = 0, on_disk = 0;
};

/// A listing held against its folder, names compared as DOS compares them.
/// A name listed twice counts once; each list is in listing order (`unlisted`
/// in the folder's order).
struct FileComparison {
  std::vector<std::string> missing;   // listed, not in the folder
  std::vector<std::string> unlisted;  // in the folder, not listed
  std::vector<SizeDiffers> sizes;     // in both, of another size
  bool clean() const {
    return missing.empty() && unlisted.empty() && sizes.empty();
  }
};
/// Without `with_unlisted` (a folder other areas share, whose unlisted
/// files only all its areas' listings together decide) `unlisted` stays
/// empty, and the cost is the listing's, not the folder's.
FileComparison CompareFiles(const std::vector<ListedFile>& listed,
                            const FolderFiles& on_disk,
                            bool with_unlisted = true);

/// The files of `on_disk` that none of `listed_keys` (dosname::CaseKey of
/// each listed name) names, in the folder's order.
std::vector<std::string> UnlistedFiles(
    const FolderFiles& on_disk, const std::set<std::string>& listed_keys);

/// The numbers of the areas whose download folder each host folder is, in
/// area order.
std::map<std::string, std::vector<unsigned long long>> AreasByFolder(
    const Board& board);

/// "areas 1, 3, 7": the numbers of the areas that share a folder.
std::string AreaNumbers(const std::vector<unsigned long long>& numbers);

/// The one summary line of an area's comparison for the publish, without a
/// line end: "3 listed but not on disk, 1 on disk but not listed, 2 of
/// another size than listed", the parts of none left out; empty when clean.
std::string ComparisonSummary(const FileComparison& comparison);

/// Reads DIR.LST's download folders into the board's areas and works out
/// the files root and, with --files-url, each area's download prefix. An
/// area without a usable folder keeps line 6 and says why in its
/// `download_note`.
void FindDownloadFolders(const Settings& settings, Board& board);

/// The download prefix an area's links use: the one --files-url made, else
/// line 6 of its area file.
inline const std::string& LinkPrefix(const BoardArea& area) {
  return area.download_prefix ? *area.download_prefix
                              : area.file.desc.download_prefix;
}

}  // namespace publisher
