// The page generator's two inputs that may be missing: the area description
// file and the area's file list.
#pragma once

#include <string_view>

#include "common/areadesc.h"
#include "common/runlog.h"
#include "common/textfile.h"

namespace pagegen {

/// The area description file as read, with its modification time from before
/// this run.
struct AreaInput {
  areadesc::AreaDesc area;
  textfile::FileTime time;
};

/// Reads the area description file named by parameter 1. A missing file ends
/// the run with its failure report.
AreaInput ReadAreaDescription(const runlog::Run& run,
                              std::string_view area_file);

/// The open file list and its modification time.
struct FileListInput {
  textfile::TextFile file;
  textfile::FileTime time;
};

/// Opens the file list named by line 1 of the area description file. A
/// missing file list ends the run with its failure report, which names
/// parameter 1.
FileListInput OpenFileList(const runlog::Run& run,
                           const areadesc::AreaDesc& area,
                           std::string_view area_file);

}  // namespace pagegen
