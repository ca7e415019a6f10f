// The records of what --file-pages read of an area's files, on disk: one
// file per area in the state folder (files/read/N), read whole and
// replaced in one step.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "publisher/files/archive_cache.h"
#include "publisher/files/result.h"

namespace publisher {

/// The records kept at `path`, by name; nothing when there are none or
/// they are damaged (every file is then read again).
std::map<std::string, FileRead> ReadRecords(const std::string& path);

/// Keeps `reads` as the records at `path`: written in `temp_folder`, then
/// renamed over the last ones.
Status KeepRecords(const std::string& temp_folder, const std::string& path,
                   const std::vector<FileRead>& reads);

}  // namespace publisher
