// File work of the publisher that is the same on every platform, over the
// calls of files_posix.cc or files_windows.cc.
#include "publisher/files.h"

#include <cstdlib>

namespace publisher {

// Compares file times, builds the drive map and finds board names over the platform's calls.
// ResolveBoardName needs a drive map such as BoardDrives makes. The time test is strict, so equal
// or unreadable times give false.
bool IsNewer(const std::string& a, const std::string& b) {
  const std::optional<timespec> ta = ModificationTime(a);
  const std::optional<timespec> tb = ModificationTime(b);
  if (!ta || !tb) return false;
  return ta->tv_sec != tb->tv_sec ? ta->tv_sec > tb->tv_sec
                                  : ta->tv_nsec > tb->tv_nsec;
}

dosname::DriveMap BoardDrives(const DriveOptions& given) {
  dosname::DriveMap drives =
      dosname::ReadDriveMap([](const char* name) { return getenv(name); });
  for (const auto& [letter, folder] : given) {
    // The letter must be A to Z in upper case, as it indexes the arrays: C gives 2.
    const std::size_t at = static_cast<std::size_t>(letter - 'A');
    drives.folders[at] = folder;
    drives.variables[at] = std::string(dosname::kDriveVariablePrefix) + letter;
  }
  return drives;
}

std::string ResolveBoardName(std::string_view name,
                             const dosname::DriveMap& drives) {
  std::string host = dosname::MapName(name, drives);
  // A name that exists as written skips the search.
  if (host.empty() || PathExists(host)) return host;
  return dosname::LookUpIgnoringCase(host, dosname::LastPart::kLookUp)
      .value_or(host);
}

}  // namespace publisher
