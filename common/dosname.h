// DOS names on this host: drive letters through the run's drive map, and names
// found whatever the letter case of their directory entries, as DOS and FAT
// find them. The text-file layer turns every name into a host name here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
struct FolderId;
}

namespace dosname {

class FolderListings;

/// Drive C is given by the variable QUILLDEX_DRIVE_C (or QUILLDEX_DRIVE_c).
inline constexpr std::string_view kDriveVariablePrefix = "QUILLDEX_DRIVE_";

/// The folder of each drive A to Z and the variable it came from. A drive
/// without a folder has no variable: names on it go on as they stand.
struct DriveMap {
  std::array<std::string, 26> folders;
  std::array<std::string, 26> variables;
  /// What the run has listed of its folders, for every copy of the run's
  /// map (runlog::Run owns them); without them every lookup lists its
  /// folders afresh.
  FolderListings* listings = nullptr;
};

/// The map of a run without drive variables.
inline const DriveMap kNoDrives{};

/// Reads the drive map through `variable`, which gives the value of an
/// environment variable or null when it is not set:
///  1. for each letter the upper-case variable counts, and the lower-case
///     one only when the upper-case one is not set;
///  2. an empty value is no folder, as if the variable were not set;
///  3. trailing "/" are dropped from a folder, except from "/" itself.
DriveMap ReadDriveMap(const std::function<const char*(const char*)>& variable);

/// A drive variable whose folder is not there.
struct MissingFolder {
  std::string variable;
  std::string folder;
};
/// The first drive, from A, whose folder does not exist or is no directory.
std::optional<MissingFolder> FindMissingFolder(const DriveMap& drives);

/// The host name of a DOS name, without looking at the disk:
///  1. "\" separates directories as "/" does;
///  2. a name that starts with a letter (either case) and ":" whose drive has
///     a folder counts from that folder: "C:\PCB\DIR1" and "C:PCB\DIR1" both
///     give FOLDER/PCB/DIR1, "C:" alone gives FOLDER;
///  3. every other name, one on a drive without a folder included, goes on
///     as it stands.
std::string MapName(std::string_view name, const DriveMap& drives);

/// True when the two names are equal once A-Z are read as a-z; no other
/// byte changes, whatever the locale.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

/// The name with A-Z as a-z and no other byte changed: names equal ignoring
/// case (EqualIgnoringCase) have the same key.
std::string CaseKey(std::string_view name);

/// DOS-style match of a name against a pattern, "*" any run of characters,
/// "?" exactly one; with ignore_case letters A-Z match a-z, as on DOS.
bool MatchesWildcard(std::string_view pattern, std::string_view name,
                     bool ignore_case);

/// What one run has read of its folders. A name missing as written is looked
/// up in a listing of its folder; a board of thousands of areas keeps them
/// all in one folder, so a run lists each folder only the first time it
/// needs it, and every entry that the run itself makes or renames afterwards
/// is entered into that listing, so that a later lookup of the run finds what
/// a fresh listing would. Folders are told apart by their identity on the
/// host, not by how they are named: "dirs", "dirs/" and "./dirs" share one
/// listing. Where the host gives no identity for a folder, it is listed
/// afresh each time. Changes made by other programs during a run are not
/// seen.
class FolderListings {
 public:
  /// The names in `folder` ("" is the current one), "." and ".." left out, in
  /// byte order; nothing when it cannot be read. The reference stays valid
  /// up to the next call.
  const std::vector<std::string>& EntriesOf(const std::string& folder);
  /// The run made the entry `host` (created it, or renamed a file to it).
  void Made(const std::string& host);
  /// The run took the entry `host` away (renamed it).
  void Removed(const std::string& host);
  /// The entries of `folder` ("" for the current one, else ending in "/")
  /// other than `part` itself that equal `part` ignoring the case of A-Z, in
  /// byte order. A large folder that the run has not listed yet is not
  /// listed for them: each name that differs from `part` in the case of its
  /// letters alone is looked up on its own, which finds the same entries.
  /// The legacy template name header.dat has 511 such names, where a
  /// board's work folder has tens of thousands of entries.
  std::vector<std::string> CaseVariants(const std::string& folder,
                                        std::string_view part);

 private:
  // The listing of the folder `plain` whose identity is `id`, listed now
  // when the run holds none.
  std::vector<std::string>& ListingOf(const std::string& plain,
                                      const platform::FolderId& id);
  // The listing of the folder of `host` when the run holds one; nullptr
  // when it holds none. Sets `unknown` when the folder has no identity.
  std::vector<std::string>* ListingOfFolderOf(const std::string& host,
                                              bool& unknown);

  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<std::string>>
      listings_;
  std::vector<std::string> fresh_;  // a folder without identity, just listed
};

/// Whether the last component of a name is looked up too (an entry that
/// should be there) or stays as written (a file about to be created).
enum class LastPart { kLookUp, kAsWritten };

/// Tells whether a whole name found on the disk is the one wanted.
using Acceptance = std::function<bool(const std::string& found)>;

/// Looks a host name up component by component, for a name that was not
/// found exactly as written:
///  1. for each component the entry of exactly that name is tried first,
///     then the entries of the folder that equal it ignoring the case of
///     A-Z, in byte order; the first one under which the rest of the name is
///     found (and, with `accept`, accepted) is taken, so the outcome never
///     depends on the order of the directory;
///  2. "." and ".." and empty components (as in "a//b") stay as they are;
///  3. with LastPart::kAsWritten only the folders are looked up and the last
///     component is kept exactly as written.
/// Gives the name found, or nothing when no entry fits. Every error of the
/// host while searching counts as not found. Folders are listed through
/// `listings` when it is given, else afresh.
std::optional<std::string> LookUpIgnoringCase(
    std::string_view host, LastPart last, const Acceptance& accept = {},
    FolderListings* listings = nullptr);

}  // namespace dosname
