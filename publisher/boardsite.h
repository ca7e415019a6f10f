// The board's own pages: index.htm and new.htm made from every area's
// listing (each read once), and put live beside the area pages. Also the
// files the served pages need: the backgrounds of the area files and every
// --asset, copied into the web root.
#pragma once

#include <string>
#include <vector>

#include "publisher/board.h"
#include "publisher/plan.h"

namespace publisher {

/// What the board pages phase did, as lines for standard output, and the
/// failures (for standard error; any of them makes the exit status 1).
struct BoardPagesOutcome {
  std::string lines;
  std::vector<std::string> failures;
};

/// Makes index.htm (unless --no-index, or the board has an index.htm of its
/// own, which is kept) and new.htm, framed by quilldex.cfg and include.cfg,
/// and puts them live.
BoardPagesOutcome MakeBoardPages(const Settings& settings, const Board& board);

/// An --asset that is a work file of the board (compared by identity,
/// whatever name leads to it): the words that refuse it, else empty.
std::string WorkFileAsset(const Settings& settings, const Board& board);

/// Copies into the web root every --asset and each area's background that
/// is a file inside the work folder and no work file. Gives the failures.
std::vector<std::string> CopyServedFiles(const Settings& settings,
                                         const Board& board);

}  // namespace publisher
