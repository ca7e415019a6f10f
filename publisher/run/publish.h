// The publisher's run: corvine when due, then quilldex per area, then the
// board's own pages, with every page going live only when it is complete.
#pragma once

#include "publisher/board/options.h"

namespace publisher {

inline constexpr int kExitUsage = 2;

/// Runs the whole job of the command line and gives the exit status: 0 when
/// every area was made or skipped by noforce, 1 when corvine, an area or a
/// board page failed (or --check found something), 2 for a wrong command
/// line, a program not found or another publish running on the board,
/// 128 + N after stop signal N.
int Publish(const Options& options);

}  // namespace publisher
