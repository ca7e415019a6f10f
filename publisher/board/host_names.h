// Names of the board's files as the programs find them: drive letters from
// the drive map, "\" between folders, and a name that is not there as
// written found ignoring the case of A-Z.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/dosname.h"
#include "publisher/files/result.h"

namespace publisher {

/// Drive letter (upper case) to folder, from "-d LETTER=FOLDER".
using DriveOptions = std::map<char, std::string>;

/// The drive map of the run, as the programs will read it: the
/// QUILLDEX_DRIVE_ variables of this process's environment, with every
/// "-d" drive in place of its letter's.
dosname::DriveMap BoardDrives(const DriveOptions& given);

/// A name of a board file (DIR.LST, a listing, an area file, a template) as
/// the programs find it:
///  1. "\" separates folders as "/" does;
///  2. a drive letter and colon in front ("C:\PCB", "c:pcb") counts from
///     the folder of that drive when the map has it;
///  3. when the name does not exist as written, each part is looked up
///     ignoring the case of A-Z, an exact match first, else the first in
///     byte order of the entries that differ only in case.
/// Gives the name as written (after 1 and 2) when nothing is found, and a
/// Failure when looking at it failed for another reason than its absence.
Result<std::string> FindBoardName(std::string_view name,
                                  const dosname::DriveMap& drives);

/// The names of a folder listed once, for finding a file of it the way the
/// programs do without asking the host again: the name as written when it is
/// there, else the first in byte order of the names that differ from it in
/// the case of A-Z alone; empty when none fits.
class FolderNames {
 public:
  FolderNames() = default;
  explicit FolderNames(std::vector<std::string> names);
  /// As fast for a name that is not there as for one that is: a folder of
  /// tens of thousands of entries is never gone through for a name.
  std::string Find(std::string_view name) const;
  bool Has(std::string_view name) const { return !Find(name).empty(); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;  // in byte order
  // Each name with A-Z as a-z, to the first name in byte order that gives it.
  std::unordered_map<std::string, std::size_t> first_of_folded_;
};

/// A relative name that stays inside its folder: no root, no drive, no ".."
/// part, and not empty.
bool IsInsideName(std::string_view name);

/// A name inside a folder with "/" between its parts and its "." and empty
/// parts left out: "./images//tile.gif" gives "images/tile.gif".
std::string CleanName(std::string_view name);

/// A name with "/" for every "\".
std::string WithSlashes(std::string_view name);

}  // namespace publisher
