// Files put live: the pages and the files they need go into the web root
// (or the work folder) in one step, with the mode a served file needs, and
// never through a link. Every call gives its outcome back as a value; none
// ends the run.
#pragma once

#include <string>
#include <string_view>

#include "publisher/files/result.h"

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

/// Puts `bytes` live as `to`, written first under a temporary name beside
/// it: a rename inside one folder, so that pages put live on several
/// threads at once do not wait on each other as renames across folders do.
Status PutBytesLive(std::string_view bytes, const LiveName& to, LiveMode mode);

/// The same for a copy of `from`, which stays as it is.
Status CopyLive(const std::string& from, const LiveName& to, LiveMode mode);

}  // namespace publisher
