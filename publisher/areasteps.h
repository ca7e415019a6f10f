// One area's run, step by step: ready to run, quilldex started in the
// area's folder, and what its ended run made put live as one unit (page
// live, statements in, run log lines over, area file stamped).
#pragma once

#include <mutex>
#include <string_view>

#include "common/platform_process.h"
#include "publisher/areafolder.h"
#include "publisher/arearuns.h"
#include "publisher/board.h"
#include "publisher/plan.h"
#include "publisher/run/decisions.h"

namespace publisher {

/// An area on its way through its run.
struct AreaRun {
  BoardArea* area = nullptr;
  AreaFolder folder;
  bool has_folder = false;
  platform::Started child;
  bool lost = false;  // the wait for its run failed: its folder is left to it
  bool done = false;
  AreaReport report;
};

/// Prepares the area's folder and starts quilldex there; false when the area
/// does not run (its problem, --headers auto, or with noforce a listing not
/// changed since), with the reason in its report.
bool StartArea(const Settings& settings, const Decisions& decisions,
               AreaFolders& folders, AreaRun& run);

/// What an ended quilldex run made of its area: with exit code 0 and a page
/// made, the area published, its appends to the board's files (statements
/// with --sql-append, run log lines) under `appends`, and then, while
/// corvine's mark is there, its note as no longer due.
void FinishArea(const Settings& settings, const Decisions& decisions,
                Board& board, std::mutex& appends, AreaRun& run,
                const platform::ChildEnd& end);

/// Gives the area's folder back for the next area; a failure to clean it is
/// noted in the area's report.
void Clean(AreaFolders& folders, AreaRun& run);

}  // namespace publisher
