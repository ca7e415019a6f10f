// The publisher's own file work beside the text-file layer: files put live
// in one step with the mode a served file needs, copies, appends that keep
// whole statements, temporary names and folders. Every call gives its
// outcome back as a value; none ends the run.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/result.h"

namespace publisher {

/// Where a file goes live: the folder (web root or work folder, absolute)
/// and the name inside it ("1.htm", "images/paper.gif").
struct LiveName {
  std::string folder;
  std::string name;
  std::string Path() const { return folder + "/" + name; }
};

/// What a file put live gets: the permission bits of the file it replaces,
/// or `new_permissions` (those the umask gives a new file) when it replaces
/// none.
struct LiveMode {
  unsigned new_permissions = 0644;
};

/// Makes `from` (a file of the run's temporary folder, on the work folder's
/// file system) the live file `to`, replacing the one there in one step, so
/// that a reader sees the old file or the new one, never a part. The folders
/// of to.name are made when missing, and none of them, nor to.name itself,
/// is ever followed when it is a link. Onto another file system the file is
/// first copied beside `to` (under a temporary name in to.folder) and then
/// renamed. `from` is gone afterwards, or stays when it failed.
Status PutLive(const std::string& from, const LiveName& to, LiveMode mode);

/// The same for a copy of `from`, which stays as it is.
Status CopyLive(const std::string& from, const LiveName& to, LiveMode mode);

/// Appends the bytes of `from` to the end of `to` (made when missing). On
/// any failure `to` is cut back to the size it had, so that it holds whole
/// statements only; when even that fails, the words say that it ends in a
/// part.
Status AppendWhole(const std::string& from, const std::string& to,
                   std::string_view shown);

/// Cuts the file back to its first `size` bytes.
Status CutBackTo(const std::string& path, std::uint64_t size);

/// Writes the bytes of the files `parts`, in that order, as the new file
/// `to`.
Status Concatenate(const std::vector<std::string>& parts,
                   const std::string& to);

/// Copies `from` to the new file `to` and gives it the modification time of
/// `from`.
Status CopyWithTime(const std::string& from, const std::string& to);

/// Gives the file `path` the contents `bytes` by a rename over it, so that a
/// reader sees the old contents or the new ones; its permission bits stay
/// and its modification time becomes `modified`.
Status ReplaceContents(const std::string& path, std::string_view bytes,
                       const timespec& modified);

/// Writes `bytes` as the new file `path` (a name that must not be taken).
Status WriteNewFile(const std::string& path, std::string_view bytes);

/// Writes `bytes` over the existing file `path`, which keeps its name.
Status WriteOver(const std::string& path, std::string_view bytes);

/// A new empty folder named `prefix` followed by six random characters.
Result<std::string> MakeTempFolder(const std::string& prefix);

/// The suffix of a temporary name beside a live file: ".new-" and six
/// characters, behind "." and the file's own name.
bool IsTemporaryName(std::string_view name);

/// Removes a file, or a folder with everything in it; links are removed,
/// never followed. The first failure is given, with the rest still tried.
Status RemoveTree(const std::string& path);

/// Makes the folder and the folders above it that are missing.
Status MakeFolders(const std::string& path);

}  // namespace publisher
