// File work that the text-file layer does not do: folder listings, folders
// made and removed, renames that replace, byte copies, file times at full
// precision, and names looked up as DOS looks them up. Every function gives
// its outcome to the caller (the publisher reports per area and goes on);
// none ends the run. What differs per platform is in files_posix.cc and
// files_windows.cc; files.cc holds what both share. On Windows names are
// handed to the system in the OEM code page, as the programs do.
#pragma once

#include <ctime>  // also ::timespec, which not every C++ library puts in std
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dosname.h"

namespace publisher {

/// The names in a folder, "." and ".." left out, in byte order; nothing when
/// it cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);

bool IsRegularFile(const std::string& path);
bool IsFolder(const std::string& path);
bool PathExists(const std::string& path);

/// Makes the folder and the folders above it that are missing.
bool MakeFolders(const std::string& path);

/// Makes the folder the current folder of the process.
bool EnterFolder(const std::string& path);

/// A new empty folder named PREFIX followed by six random characters.
std::optional<std::string> MakeTempFolder(const std::string& prefix);

/// Removes a file, or a folder with everything in it; symbolic links are
/// removed, never followed.
void RemoveTree(const std::string& path);

/// Gives `from` the name `to`, replacing a file of that name in one step,
/// so a reader sees the old file or the new one, never a part. Across file
/// systems the file is first copied beside `to` under a temporary name.
bool ReplaceByRename(const std::string& from, const std::string& to);

/// Copies the bytes of `from` to the end of `to` (created when missing).
bool AppendFile(const std::string& from, const std::string& to);

/// Copies `from` to `to` through a temporary file beside `to`, which is then
/// renamed over it.
bool CopyReplacing(const std::string& from, const std::string& to);

/// Makes `link` stand for the file or folder `target`, so that reading and
/// appending through it reach `target` itself: a symbolic link on POSIX
/// systems. On Windows, where a symbolic link needs a privilege, a hard link
/// (files only, same volume), and nothing when `target` does not exist,
/// so that a run through `link` finds no file, as it would at `target`.
bool LinkFile(const std::string& target, const std::string& link);

/// True when LinkFile can stand for a whole folder (symbolic links). Else
/// a file inside a folder is linked alone, under the folders made for it.
bool LinksFolders();

/// True when LinkFile works in `folder` (hard links on Windows need NTFS).
bool LinksWorkIn(const std::string& folder);

/// True when both names lead to one and the same file.
bool SameFile(const std::string& a, const std::string& b);

/// Modification time at full precision; nothing when it cannot be read.
std::optional<timespec> ModificationTime(const std::string& path);
bool SetModificationTime(const std::string& path, const timespec& when);
/// True when both times are known and `a` is later than `b`.
bool IsNewer(const std::string& a, const std::string& b);

std::optional<unsigned long long> FileSize(const std::string& path);

/// The path made absolute against the current folder, "." and ".." parts
/// and doubled "/" taken out by text alone (symbolic links stay). On
/// Windows with its drive ("C:/..."), "/" between the parts.
std::string AbsolutePath(std::string_view path);

/// True when `inner` is `outer` or lies inside it (absolute, clean paths;
/// on Windows ignoring the letter case).
bool IsSameOrInside(const std::string& inner, const std::string& outer);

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
/// Gives the name as written (after 1 and 2) when nothing is found.
std::string ResolveBoardName(std::string_view name,
                             const dosname::DriveMap& drives);

/// "HH:MM" style local time text of a file time: "YYYY-MM-DD HH:MM".
std::string LocalTimeText(const timespec& when);

}  // namespace publisher
