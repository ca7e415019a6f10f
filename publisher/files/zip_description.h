// The FILE_ID.DIZ of a ZIP in a method libarchive cannot decode (PKZIP 1.x
// Shrink, Reduce and Implode, used by most ZIPs of 1989-1992), taken with
// Info-ZIP's unzip when it is on the PATH, as a child with limits on its
// time and output; without it, a note says why the DIZ is not shown.
#pragma once

#include <string>

#include "publisher/files/archive_reading.h"

namespace publisher {

/// How long unzip may take for one description.
inline constexpr int kUnzipMilliseconds = 10'000;

/// The unzip of the PATH, or empty when there is none.
std::string FindUnzip();

/// Fills in the description of `contents` that ReadArchive could not
/// decode (undecoded_description) from the archive at `path` with `unzip`
/// (empty: there is none), or adds a note saying why it is not shown.
/// Leaves `contents` as it is when nothing was left undecoded.
void TakeZipDescription(const std::string& unzip, const std::string& path,
                        ArchiveContents& contents);

}  // namespace publisher
