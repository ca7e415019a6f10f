// Names of the board's files as the programs find them.
#include "publisher/board/host_names.h"

#include <algorithm>

#include "common/platform.h"
#include "common/platform_console.h"

namespace publisher {

// Turns the names written in the board's files into names on the host. BoardDrives makes the drive
// map, and FindBoardName puts a name through it, then asks the host, first for the exact name and
// only then ignoring case. FolderNames gives the same kind of answer from a list of names held in
// memory. The remaining functions work on the text of a name alone and never look at the disk.
dosname::DriveMap BoardDrives(const DriveOptions& given) {
  dosname::DriveMap drives = dosname::ReadDriveMap(
      [](const char* name) { return platform::Environment(name); });
  for (const auto& [letter, folder] : given) {
    // Counts from 'A', so 'C' fills slot 2; the letter must already be upper case.
    const std::size_t at = static_cast<std::size_t>(letter - 'A');
    drives.folders[at] = folder;
    drives.variables[at] = std::string(dosname::kDriveVariablePrefix) + letter;
  }
  return drives;
}

Result<std::string> FindBoardName(std::string_view name,
                                  const dosname::DriveMap& drives) {
  const std::string host = dosname::MapName(name, drives);
  if (host.empty()) return host;
  const platform::EntryInfo entry = platform::Inspect(host, false);
  if (entry.error == 0) return host;
  // Only absence leads on to the search ignoring case; any other error is reported, so that an
  // unreadable file does not pass for a missing one.
  if (!platform::IsNotFound(entry.error)) {
    return CallFailure("look at", host, entry.error);
  }
  // The fallback is the name that was not found, so a successful result does not prove that the
  // file exists.
  return dosname::LookUpIgnoringCase(host, dosname::LastPart::kLookUp)
      .value_or(host);
}

namespace {}  // namespace

FolderNames::FolderNames(std::vector<std::string> names)
    : names_(std::move(names)) {
  // Sorting comes first because Find searches by halves and try_emplace keeps the first index for
  // a key: of "README" and "readme", "README" sorts lower and wins. The map holds indexes, so
  // names_ must keep this order afterwards.
  std::sort(names_.begin(), names_.end());
  first_of_folded_.reserve(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) {
    first_of_folded_.try_emplace(dosname::CaseKey(names_[i]), i);
  }
}

std::string FolderNames::Find(std::string_view name) const {
  if (std::binary_search(names_.begin(), names_.end(), name)) {
    return std::string(name);
  }
  const auto found = first_of_folded_.find(dosname::CaseKey(name));
  return found == first_of_folded_.end() ? std::string()
                                         : names_[found->second];
}

bool IsInsideName(std::string_view name) {
  if (name.empty() || name.starts_with("/") || name.starts_with("\\")) {
    return false;
  }
  if (name.size() >= 2 && name[1] == ':') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// A leading "/" disappears here and ".." parts stay, so IsInsideName has to judge the name before
// it is cleaned, not after.
std::string CleanName(std::string_view name) {
  const std::string slashed = WithSlashes(name);
  std::string clean;
  std::size_t start = 0;
  while (start <= slashed.size()) {
    std::size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    const std::string_view part =
        std::string_view(slashed).substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!clean.empty()) clean += '/';
      clean.append(part);
    }
    start = end + 1;
  }
  return clean;
}

std::string WithSlashes(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace publisher
