// The area runs: quilldex on every area that can run, N at a time, each in a
// folder of its own; and each area that quilldex made put live as one unit:
// its page live, its statements in, then its area file stamped. An area
// counts as published only then; a run that fails or is cut off on the way
// leaves its area file unstamped, so the next publish makes it again.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "publisher/board/areas.h"
#include "publisher/board/decisions.h"
#include "publisher/board/settings.h"
#include "publisher/run/one_area.h"

namespace publisher {

/// What the top level does with the news of the area runs.
struct AreaRunHooks {
  /// Each area's report, in number order, as soon as it and the areas
  /// before it are done.
  std::function<void(const AreaReport&)> report;
  /// How many areas are done, of how many, and how many failed.
  std::function<void(std::size_t, std::size_t, std::size_t)> progress;
  /// False once no other area may start (standard output closed).
  std::function<bool()> keep_going;
};

/// How the area runs ended: the stop signal that ended them early (0 when
/// none came), and whether a failed wait lost runs that may still be at
/// work in the run's temporary folder.
struct AreaRunsEnd {
  int stop_signal = 0;
  bool runs_lost = false;
};

/// Runs every area of the board, with noforce as `decisions` say. A stop
/// request (SIGINT, SIGTERM, SIGHUP, Ctrl-C) lets the runs under way finish
/// and starts no other. A wait that fails fails the areas under way; their
/// folders are left to them.
AreaRunsEnd RunAreas(const Settings& settings, const Decisions& decisions,
                     Board& board, const AreaRunHooks& hooks);

}  // namespace publisher
