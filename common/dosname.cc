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
                                      std::string_view part) {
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

// Finds parts[i...] under `folder` ("" for the current directory, else
// ending in "/"): the exact entry first, then its case variants in byte
// order, going down into each until the rest is found and accepted.
std::optional<std::string> FindUnder(const std::string& folder,
                                     const std::vector<std::string_view>& parts,
                                     std::size_t i, const Acceptance& accept) {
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
    return FindUnder(path, parts, i + 1, accept);
  };
  std::string exact = folder;
  exact.append(part);
  if (EntryExists(exact)) {
    if (auto found = go_on(part)) return found;
  }
  if (part.empty() || part == "." || part == "..") return std::nullopt;
  for (const std::string& variant : CaseVariants(folder, part)) {
    if (auto found = go_on(variant)) return found;
  }
  return std::nullopt;
}

}  // namespace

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
                                              const Acceptance& accept) {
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
  std::optional<std::string> found = FindUnder(root, parts, 0, accept);
  if (found && last == LastPart::kAsWritten) {
    found->push_back('/');
    found->append(kept);
  }
  return found;
}

}  // namespace dosname
