// The publisher's own file work beside putting files live: new files,
// files written over or replaced whole, appends that keep whole statements,
// copies, temporary names and folders. Every call gives its outcome back as
// a value; none ends the run.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "publisher/files/result.h"

namespace publisher {

/// The last part of a "/"-separated name.
std::string BaseName(std::string_view name);

/// A temporary name in `folder` beside a file named `base`:
/// FOLDER/.BASE.new-XXXXXX, six characters that differ from call to call
/// (and from `attempt` to `attempt`).
std::string TemporaryName(const std::string& folder, std::string_view base,
                          unsigned attempt);

/// A copy of `from` under a new temporary name in `folder` (TemporaryName
/// with `base`).
Result<std::string> CopyToTemporary(const std::string& from,
                                    const std::string& folder,
                                    std::string_view base);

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

/// Writes `bytes` as a new file under a temporary name in `folder` (as
/// TemporaryName makes them from `base`) and gives that name.
Result<std::string> WriteTemporary(const std::string& folder,
                                   std::string_view base,
                                   std::string_view bytes);

/// Writes `bytes` as the new file `path` (a name that must not be taken).
Status WriteNewFile(const std::string& path, std::string_view bytes);

/// True when `path` is a file (not a link) that holds exactly `bytes`;
/// false when it differs or cannot be read.
bool HoldsExactly(const std::string& path, std::string_view bytes);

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
