// The files the served pages need besides the pages: the backgrounds of the
// area files and every --asset, copied into the web root; never a work file
// of the board, whatever name or link leads to it, and never a background
// that a link leads to outside the work folder.
#pragma once

#include <string>
#include <vector>

#include "publisher/board/areas.h"
#include "publisher/board/settings.h"

namespace publisher {

/// An --asset that is a work file of the board (compared by identity,
/// whatever name leads to it): the words that refuse it, else empty.
std::string WorkFileAsset(const Settings& settings, const Board& board);

/// Copies into the web root every --asset and each area's background that
/// is a file inside the work folder and no work file, each name looked up
/// once. A background that leads outside the work folder is refused: a
/// failure, and nothing copied. Gives the failures.
std::vector<std::string> CopyServedFiles(const Settings& settings,
                                         const Board& board);

}  // namespace publisher
