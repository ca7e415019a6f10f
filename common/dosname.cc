// DOS names on this host: drive map, letter case and the lookup of a name
// component by component.
#include "common/dosname.h"

#include <algorithm>
#include <vector>

#include "common/platform.h"

namespace dosname {
namespace {

char LowerLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Index 0 to 25 of the drive letter, or -1 when the name has no drive.
int DriveIndex(std::string_view name) {
  if (name.size() < 2 || name[1] != ':' || !IsLetter(name[0])) return -1;
  return LowerLetter(name[0]) - 'a';
}

bool EntryExists(const std::string& host) {
  return platform::EntryExists(host.empty() ? "." : host);
}

// The entries of `folder` other than `part` itself that equal `part`
// ignoring case, in byte order.
std::vector<std::string> CaseVariants(const std::string& folder,
                                      std::string_view part,
                                      FolderListings* listings) {
  if (listings != nullptr) return listings->CaseVariants(folder, part);
  std::vector<std::string> variants;
  for (std::string& name :
       platform::FolderEntries(folder.empty() ? "." : folder)) {
    if (name != part && EqualIgnoringCase(name, part)) {
      variants.push_back(std::move(name));
    }
  }
  std::sort(variants.begin(), variants.end());
  return variants;
}

// Looking one name up costs about as much as listing six entries of a
// folder (2 and 0.34 microseconds on ext4), and a folder takes 20 to 40
// bytes per entry: so the case variants of a name are looked up one by one
// when the folder has at least this many bytes per variant, and never in a
// folder smaller than this (a few thousand entries at most, whose listing
// is cheap; a file system may give a small folder a whole block), nor for a
// name of more letters than this.
constexpr std::uint64_t kFolderBytesPerVariant = 256;
constexpr std::uint64_t kSmallFolderBytes = 64 * 1024;
constexpr int kMostLettersLookedUp = 12;

// The letters A-Z and a-z of a name, by their place.
std::vector<std::size_t> LettersOf(std::string_view part) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (IsLetter(part[i])) letters.push_back(i);
  }
  return letters;
}

bool LookingUpIsCheaper(const platform::FolderId& id, std::size_t letters) {
  return id.listed_and_searched &&
         letters <= static_cast<std::size_t>(kMostLettersLookedUp) &&
         id.bytes >=
             std::max(kSmallFolderBytes, kFolderBytesPerVariant << letters);
}

// The names that differ from `part` in the case of its letters alone and
// are there under `folder` ("" or ending in "/"), in byte order.
std::vector<std::string> LookedUpVariants(const std::string& folder,
                                          std::string_view part,
                                          const std::vector<std::size_t>& at) {
  std::vector<std::string> variants;
  std::string path = folder;
  path.append(part);
  const std::size_t start = folder.size();
  // Mask 0 is `part` itself; bit j flips the case of its letter j.
  for (std::uint32_t mask = 1; mask < (1u << at.size()); ++mask) {
    for (std::size_t j = 0; j < at.size(); ++j) {
      const char letter = part[at[j]];
      path[start + at[j]] =
          (mask >> j & 1u) != 0 ? static_cast<char>(letter ^ 0x20) : letter;
    }
    if (platform::EntryExists(path)) variants.push_back(path.substr(start));
  }
  std::sort(variants.begin(), variants.end());
  return variants;
}

// A host name split into its folder ("" for the current one) and last part.
std::pair<std::string, std::string_view> SplitLast(std::string_view host) {
  const std::size_t slash = host.rfind('/');
  if (slash == std::string_view::npos) return {"", host};
  return {std::string(host.substr(0, slash == 0 ? 1 : slash)),
          host.substr(slash + 1)};
}

// A folder name as the host wants it: trailing "/" dropped, except from "/"
// itself, and "" the current folder.
std::string PlainFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.empty() ? "." : folder;
}

// Finds parts[i...] under `folder` ("" for the current directory, else
// ending in "/"): the exact entry first, then its case variants in byte
// order, going down into each until the rest is found and accepted.
std::optional<std::string> FindUnder(const std::string& folder,
                                     const std::vector<std::string_view>& parts,
                                     std::size_t i, const Acceptance& accept,
                                     FolderListings* listings) {
  if (i == parts.size()) return folder;
  const std::string_view part = parts[i];
  const auto go_on = [&](std::string_view entry) -> std::optional<std::string> {
    std::string path = folder;
    path.append(entry);
    if (i + 1 == parts.size()) {
      if (accept && !accept(path)) return std::nullopt;
      return path;
    }
    path.push_back('/');
    return FindUnder(path, parts, i + 1, accept, listings);
  };
  std::string exact = folder;
  exact.append(part);
  if (EntryExists(exact)) {
    if (auto found = go_on(part)) return found;
  }
  if (part.empty() || part == "." || part == "..") return std::nullopt;
  for (const std::string& variant : CaseVariants(folder, part, listings)) {
    if (auto found = go_on(variant)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string>& FolderListings::ListingOf(
    const std::string& plain, const platform::FolderId& id) {
  const auto [listing, listed] = listings_.try_emplace({id.device, id.inode});
  if (listed) {
    listing->second = platform::FolderEntries(plain);
    std::sort(listing->second.begin(), listing->second.end());
  }
  return listing->second;
}

const std::vector<std::string>& FolderListings::EntriesOf(
    const std::string& folder) {
  const std::string plain = PlainFolder(folder);
  const std::optional<platform::FolderId> id = platform::FolderIdentity(plain);
  if (!id) {
    fresh_ = platform::FolderEntries(plain);
    std::sort(fresh_.begin(), fresh_.end());
    return fresh_;
  }
  return ListingOf(plain, *id);
}

std::vector<std::string> FolderListings::CaseVariants(const std::string& folder,
                                                      std::string_view part) {
  const std::string plain = PlainFolder(folder);
  const std::optional<platform::FolderId> id = platform::FolderIdentity(plain);
  const std::vector<std::size_t> letters = LettersOf(part);
  if (id && !listings_.count({id->device, id->inode}) &&
      LookingUpIsCheaper(*id, letters.size())) {
    return LookedUpVariants(folder, part, letters);
  }
  std::vector<std::string> variants;
  const std::vector<std::string>& names =
      id ? ListingOf(plain, *id) : EntriesOf(plain);
  for (const std::string& name : names) {
    if (name != part && EqualIgnoringCase(name, part)) {
      variants.push_back(name);
    }
  }
  return variants;  // a listing is in byte order
}

std::vector<std::string>* FolderListings::ListingOfFolderOf(
    const std::string& host, bool& unknown) {
  unknown = false;
  if (listings_.empty()) return nullptr;  // nothing listed: nothing to enter
  const std::optional<platform::FolderId> id =
      platform::FolderIdentity(PlainFolder(SplitLast(host).first));
  if (!id) {
    unknown = true;
    return nullptr;
  }
  const auto listing = listings_.find({id->device, id->inode});
  return listing == listings_.end() ? nullptr : &listing->second;
}

void FolderListings::Made(const std::string& host) {
  bool unknown = false;
  std::vector<std::string>* const names = ListingOfFolderOf(host, unknown);
  // A folder that cannot be told apart from the listed ones may be one of
  // them: every listing is dropped, so that nothing stale is ever used.
  if (unknown) listings_.clear();
  if (names == nullptr) return;
  const std::string name(SplitLast(host).second);
  const auto place = std::lower_bound(names->begin(), names->end(), name);
  if (place == names->end() || *place != name) names->insert(place, name);
}

void FolderListings::Removed(const std::string& host) {
  bool unknown = false;
  std::vector<std::string>* const names = ListingOfFolderOf(host, unknown);
  if (unknown) listings_.clear();
  if (names == nullptr) return;
  const std::string_view name = SplitLast(host).second;
  const auto place = std::lower_bound(names->begin(), names->end(), name);
  if (place != names->end() && *place == name) names->erase(place);
}

DriveMap ReadDriveMap(const std::function<const char*(const char*)>& variable) {
  DriveMap drives;
  std::string name(kDriveVariablePrefix);
  name.push_back('A');
  for (int i = 0; i < 26; ++i) {
    for (const char letter :
         {static_cast<char>('A' + i), static_cast<char>('a' + i)}) {
      name.back() = letter;
      const char* value = variable(name.c_str());
      if (value == nullptr || *value == '\0') continue;
      std::string folder = value;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      drives.folders[i] = std::move(folder);
      drives.variables[i] = name;
      break;  // the upper-case variable, when set, decides
    }
  }
  return drives;
}

std::optional<MissingFolder> FindMissingFolder(const DriveMap& drives) {
  for (std::size_t i = 0; i < drives.folders.size(); ++i) {
    const std::string& folder = drives.folders[i];
    if (folder.empty()) continue;
    if (!platform::IsFolder(folder)) {
      return MissingFolder{drives.variables[i], folder};
    }
  }
  return std::nullopt;
}

std::string MapName(std::string_view name, const DriveMap& drives) {
  std::string host;
  const int drive = DriveIndex(name);
  if (drive >= 0 && !drives.folders[drive].empty()) {
    const std::string& folder = drives.folders[drive];
    name.remove_prefix(2);
    host.reserve(folder.size() + 1 + name.size());
    host = folder;
    const bool separated =
        !name.empty() && (name.front() == '\\' || name.front() == '/');
    if (!name.empty() && !separated && host.back() != '/') host.push_back('/');
    if (separated && host == "/") name.remove_prefix(1);
  }
  const std::size_t start = host.size();
  host.append(name);
  std::replace(host.begin() + static_cast<std::ptrdiff_t>(start), host.end(),
               '\\', '/');
  return host;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
  }
  return true;
}

std::string CaseKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = LowerLetter(c);
  return key;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name,
                     bool ignore_case) {
  const auto same = [ignore_case](char a, char b) {
    return a == b || (ignore_case && LowerLetter(a) == LowerLetter(b));
  };
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<std::string> LookUpIgnoringCase(std::string_view host,
                                              LastPart last,
                                              const Acceptance& accept,
                                              FolderListings* listings) {
  std::string_view rest = host;
  std::string root;
  if (!rest.empty() && rest.front() == '/') {
    root = "/";
    rest.remove_prefix(1);
  }
  std::string_view kept;  // the last component, with LastPart::kAsWritten
  if (last == LastPart::kAsWritten) {
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;  // no folder
    kept = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
  }
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    parts.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
    if (rest.empty()) parts.emplace_back();  // a name ending in "/"
  }
  std::optional<std::string> found =
      FindUnder(root, parts, 0, accept, listings);
  if (found && last == LastPart::kAsWritten) {
    found->push_back('/');
    found->append(kept);
  }
  return found;
}

}  // namespace dosname
