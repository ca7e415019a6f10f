// One area's run, step by step: ready to run, quilldex started in the
// area's folder, and what its ended run made put live as one unit (page
// live, run log lines over, statements in, area file stamped).
#pragma once

#include <mutex>
#include <string_view>

#include "common/platform_process.h"
#include "publisher/board/areas.h"
#include "publisher/board/decisions.h"
#include "publisher/board/settings.h"
#include "publisher/run/area_folders.h"

namespace publisher {

enum class AreaOutcome { kMade, kSkipped, kFailed };

/// How one area went, for the top level to show.
struct AreaReport {
  unsigned long long number = 0;
  std::string dat;
  AreaOutcome outcome = AreaOutcome::kFailed;
  std::string page;    // the page made
  std::string reason;  // why it failed; empty when its exit code says it
  bool started = false;
  int exit_code = -1;
  std::string said;     // what quilldex said after its banner
  std::string note;     // a line shown before the area's own (--headers)
  std::string cleanup;  // a failure to remove the area's temporary folder
  std::string unnoted;  // a failure to note it published while corvine's
                        // mark is there: it stays due
};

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

/// A program's console text after its banner (which ends with its seventh
/// line and an empty eighth), CR removed; all of it when no banner is found.
std::string AfterBanner(std::string_view output);

}  // namespace publisher
