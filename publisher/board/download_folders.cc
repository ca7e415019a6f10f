// The board's download folders.
#include "publisher/board/download_folders.h"

#include <algorithm>
#include <map>

#include "areagen/dirlist.h"
#include "common/platform.h"
#include "publisher/board/board_files.h"

namespace publisher {

namespace {

// Works out which host folder each area's DIR.LST field names and which URL prefix leads to it,
// and compares folders on disk with listings. FindDownloadFolders runs the first part in a fixed
// order: the host folders, then the root, which may be derived from all of them, then the prefixes
// below that root. Folders are compared as text, which is why they are first brought to one plain
// form. The second part matches files by the keys KeyFolderFiles builds, so these must be built
// again whenever a folder's file list changes.
std::vector<std::string_view> Parts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The test is <= so that the part after a last "/" is kept: "a/" gives "a" and "", "/a" gives ""
  // and "a", and an empty path gives one empty part.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// An absolute host folder with "/" between its parts, its "." and empty
// parts left out and no "/" at its end (but for "/" itself).
std::string PlainFolder(std::string_view host) {
  const std::string slashed = WithSlashes(platform::AbsolutePath(host));
  std::string plain;
  for (std::string_view part : Parts(slashed)) {
    if (part.empty() || part == ".") continue;
    // The part before ".." is taken back off: "/a/../b" goes from "/a" to nothing and ends as
    // "/b".
    if (part == ".." && plain.find('/') != std::string::npos) {
      plain.erase(plain.rfind('/'));
      continue;
    }
    // A path that does not start with "/" gets none in front: "C:/files//new/" becomes
    // "C:/files/new".
    if (!plain.empty() || slashed.starts_with("/")) plain += '/';
    plain += part;
  }
  return plain.empty() ? std::string("/") : plain;
}

// The bytes a URL may carry unescaped. Ranges are spelled out because isalnum would depend on the
// locale.
bool IsUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
         byte == '_' || byte == '~';
}

// The DOS text of bytes 30-59 of every whole record of DIR.LST.
std::vector<std::string> DownloadFields(const std::string& dir_list) {
  const Result<std::string> bytes = ReadWholeFile(dir_list, dir_list);
  std::vector<std::string> fields;
  // An unreadable DIR.LST gives no fields, and the caller then leaves the areas' folders unset.
  if (!bytes.ok()) return fields;
  const std::size_t count = bytes->size() / areagen::kRecordSize;
  for (std::size_t i = 0; i < count; ++i) {
    fields.push_back(areagen::ConvertField(
        std::string_view(*bytes).substr(i * areagen::kRecordSize + 30, 30)));
  }
  return fields;
}

std::string HostFolderOf(std::string_view name,
                         const dosname::DriveMap& drives) {
  // A folder that is not found still gets the path its name maps to, so the area has a host folder
  // that later steps can name.
  const Result<std::string> found = FindBoardName(name, drives);
  return PlainFolder(found.ok() ? *found : dosname::MapName(name, drives));
}

// The root: --files-root, else the folder common to every area's.
std::string FilesRoot(const Settings& settings, const Board& board) {
  // The option goes through the same mapping as the record fields, so that both can be compared as
  // text.
  if (!settings.options.files_root.empty()) {
    return HostFolderOf(settings.options.files_root, settings.drives);
  }
  std::vector<std::string> folders;
  for (const BoardArea& area : board.areas) {
    // Areas without a folder must stay out: an empty path would shrink the common folder of
    // "/files/a" and "/files/b" from "/files" to "/".
    if (!area.download_host.empty()) folders.push_back(area.download_host);
  }
  return CommonFolder(folders);
}

// Line 6 of an area file is read cut at 255 characters.
constexpr std::size_t kLongestPrefix = 255;

}  // namespace

bool UsesDownloadFolders(const Options& options) {
  return !options.files_url.empty() || !options.files_root.empty() ||
         options.file_pages;
}

std::string CommonFolder(const std::vector<std::string>& folders) {
  if (folders.empty()) return {};
  std::vector<std::string_view> common = Parts(folders.front());
  for (const std::string& folder : folders) {
    const std::vector<std::string_view> parts = Parts(folder);
    std::size_t same = 0;
    // Whole parts are compared, not characters: "/files/new" and "/files/news" share "/files", not
    // "/files/new". A single folder is its own common folder.
    while (same < common.size() && same < parts.size() &&
           common[same] == parts[same]) {
      ++same;
    }
    common.resize(same);
  }
  std::string joined;
  for (std::size_t i = 0; i < common.size(); ++i) {
    if (i > 0) joined += '/';
    joined += common[i];
  }
  // "/a" and "/b" have the root "/" in common.
  if (joined.empty() && common.size() == 1) return "/";
  return joined;
}

std::optional<std::string> FolderBelow(std::string_view folder,
                                       std::string_view root,
                                       bool ignore_case) {
  const auto same = [ignore_case](std::string_view a, std::string_view b) {
    return ignore_case ? dosname::EqualIgnoringCase(a, b) : a == b;
  };
  // The root itself gives an empty string, which is not the same as nullopt: it is inside, with
  // nothing below.
  if (same(folder, root)) return std::string();
  // "/" already ends in its slash, so the general test below would look for a second one and
  // refuse "/pub".
  if (root == "/") {
    if (!folder.starts_with("/")) return std::nullopt;
    return std::string(folder.substr(1));
  }
  // The length is checked first so that the index stays in range, and the slash test keeps
  // "/files2" from passing as a folder inside "/files".
  if (folder.size() <= root.size() ||
      !same(folder.substr(0, root.size()), root) ||
      folder[root.size()] != '/') {
    return std::nullopt;
  }
  // The slash is skipped as well: "/files/new" below "/files" is cut from position 7 and gives
  // "new".
  return std::string(folder.substr(root.size() + 1));
}

std::string DownloadPrefix(std::string_view files_url, std::string_view below) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string prefix(files_url);
  // Added without a look at files_url, which is therefore expected to come without a slash at its
  // end.
  prefix += '/';
  for (char c : below) {
    // A plain char may be negative, and its shifted value would then index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || IsUnreserved(byte)) {
      prefix += c;
    } else {
      // A space, 0x20, becomes "%20", so a folder "my files" adds "my%20files/".
      prefix += '%';
      prefix += kHex[byte >> 4];
      prefix += kHex[byte & 15];
    }
  }
  // With nothing below the root the prefix already ends in the slash added first.
  if (!below.empty()) prefix += '/';
  return prefix;
}

FolderFiles ListDownloadFolder(const std::string& folder) {
  FolderFiles listed;
  listed.folder = folder;
  const platform::FolderListing listing = platform::ListFolder(folder);
  if (listing.error != 0) {
    listed.error = platform::ErrorText(listing.error);
    return listed;
  }
  std::vector<std::string> names = listing.names;
  // The sort gives a steady order, and it also decides which of two names with the same key is
  // found through by_key.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const platform::EntryInfo entry =
        platform::Inspect(folder + "/" + name, true);
    // An entry that cannot be inspected, such as one removed since the listing, is passed over
    // without failing the folder.
    if (entry.error != 0 || entry.kind != platform::Kind::kFile) continue;
    listed.files.push_back({name, entry.size, entry.modified});
  }
  KeyFolderFiles(listed);
  return listed;
}

void KeyFolderFiles(FolderFiles& folder) {
  folder.keys.clear();
  folder.by_key.clear();
  for (std::size_t i = 0; i < folder.files.size(); ++i) {
    folder.keys.push_back(dosname::CaseKey(folder.files[i].name));
    // The first file with a key keeps it; a later one still gets its entry in keys, which must
    // stay parallel to files.
    folder.by_key.try_emplace(folder.keys.back(), i);
  }
}

FileComparison CompareFiles(const std::vector<ListedFile>& listed,
                            const FolderFiles& on_disk, bool with_unlisted) {
  FileComparison comparison;
  std::map<std::string, bool> seen;
  for (const ListedFile& file : listed) {
    const std::string key = dosname::CaseKey(file.name);
    // A name listed twice is compared once, with the size its first entry gives.
    if (!seen.try_emplace(key, true).second) continue;
    const auto found = on_disk.by_key.find(key);
    if (found == on_disk.by_key.end()) {
      comparison.missing.push_back(file.name);
    } else if (const std::uint64_t size = on_disk.files[found->second].size;
               size != file.size) {
      comparison.sizes.push_back({file.name, file.size, size});
    }
  }
  // Without with_unlisted, that list stays empty, which then does not mean that every file on disk
  // was listed.
  if (!with_unlisted) return comparison;
  for (std::size_t i = 0; i < on_disk.files.size(); ++i) {
    if (!seen.contains(on_disk.keys[i])) {
      comparison.unlisted.push_back(on_disk.files[i].name);
    }
  }
  return comparison;
}

// Takes ready-made keys, so the names of several listings can be pooled in one set; they must be
// made by dosname::CaseKey to match.
std::vector<std::string> UnlistedFiles(
    const FolderFiles& on_disk, const std::set<std::string>& listed_keys) {
  std::vector<std::string> unlisted;
  for (std::size_t i = 0; i < on_disk.files.size(); ++i) {
    if (!listed_keys.contains(on_disk.keys[i])) {
      unlisted.push_back(on_disk.files[i].name);
    }
  }
  return unlisted;
}

std::map<std::string, std::vector<unsigned long long>> AreasByFolder(
    const Board& board) {
  std::map<std::string, std::vector<unsigned long long>> areas;
  for (const BoardArea& area : board.areas) {
    if (!area.download_host.empty()) {
      // Areas that share a folder are gathered under the same path text, their numbers in board
      // order.
      areas[area.download_host].push_back(area.number);
    }
  }
  return areas;
}

std::string AreaNumbers(const std::vector<unsigned long long>& numbers) {
  std::string text = "areas";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The numbers 3 and 7 give "areas 3, 7"; the word stays plural for a single number.
    text += (i == 0 ? " " : ", ") + std::to_string(numbers[i]);
  }
  return text;
}

std::string ComparisonSummary(const FileComparison& comparison) {
  std::string summary;
  const auto add = [&summary](std::size_t count, std::string_view words) {
    // Zero counts are left out, so 2 missing and 1 differing size give "2 listed but not on disk,
    // 1 of another size than listed", and no differences give an empty text.
    if (count == 0) return;
    if (!summary.empty()) summary += ", ";
    summary += std::to_string(count) + " " + std::string(words);
  };
  add(comparison.missing.size(), "listed but not on disk");
  add(comparison.unlisted.size(), "on disk but not listed");
  add(comparison.sizes.size(), "of another size than listed");
  return summary;
}

void FindDownloadFolders(const Settings& settings, Board& board) {
  if (!UsesDownloadFolders(settings.options) || !board.dir_list_read) return;
  const std::vector<std::string> fields = DownloadFields(board.dir_list);
  // Both bounds are needed: DIR.LST is read again here, and its record count need not match the
  // areas already in the board.
  for (std::size_t i = 0; i < board.areas.size() && i < fields.size(); ++i) {
    BoardArea& area = board.areas[i];
    area.download_folder = fields[i];
    if (fields[i].empty()) {
      area.download_note = "no download folder in the directory list";
    } else {
      area.download_host = HostFolderOf(fields[i], settings.drives);
    }
  }
  // Has to follow the whole loop, because without --files-root the root comes from every area's
  // host folder. It is set even when no --files-url asks for prefixes.
  board.files_root = FilesRoot(settings, board);
  if (settings.options.files_url.empty()) return;
  for (BoardArea& area : board.areas) {
    if (area.download_host.empty()) continue;
    const std::optional<std::string> below = FolderBelow(
        area.download_host, board.files_root, platform::NamesIgnoreCase());
    // Happens with a --files-root elsewhere, and also when the folders share no root at all:
    // "C:/a" and "D:/b" have an empty common folder, and neither starts with a slash.
    if (!below) {
      area.download_note = "download folder " + area.download_host +
                           " is not inside the files root " + board.files_root;
      continue;
    }
    std::string prefix = DownloadPrefix(settings.options.files_url, *below);
    // Measured after escaping, where one byte can take three characters. 255 still fits; a longer
    // prefix would be cut when the area file is read, so the area gets a note and no prefix.
    if (prefix.size() > kLongestPrefix) {
      area.download_note = "download prefix longer than 255 characters";
      continue;
    }
    area.download_prefix = std::move(prefix);
  }
}

}  // namespace publisher
