// The page generator's two inputs that may be missing: the area description
// file and the area's file list.
#pragma once

#include <string_view>

#include "common/areadesc.h"
#include "common/runlog.h"
#include "common/textfile.h"

namespace pagegen {

/// Reads the area description file named by parameter 1 and gives its
/// modification time from before this run. A missing file ends the run with
/// its failure report.
areadesc::AreaDesc ReadAreaDescription(const runlog::DateParts& date,
                                       std::string_view area_file,
                                       textfile::FileTime* area_time);

/// Opens the file list named by line 1 of the area description file and
/// gives its modification time. A missing file list ends the run with its
/// failure report, which names parameter 1.
textfile::TextFile OpenFileList(const runlog::DateParts& date,
                                const areadesc::AreaDesc& area,
                                std::string_view area_file,
                                textfile::FileTime* list_time);

}  // namespace pagegen
