// The folder an area runs quilldex in: a folder of its own inside the run's
// temporary folder, holding a copy of its area file (which quilldex stamps,
// so that the work folder's area file is stamped only when the area is
// published), and links to what quilldex reads from the work folder: the
// templates, the run log and the first part of its listing path. Its page
// and its statements are made there, apart from every other area's, and
// the folder lists only these few names, whatever the size of the board.
#pragma once

#include <string>

#include "publisher/board.h"
#include "publisher/plan.h"

namespace publisher {

struct AreaFolder {
  std::string root;    // removed with everything in it when the area is done
  std::string folder;  // where quilldex runs: `root`, or a folder below it
                       // when the listing path climbs out with ".."
};

/// Makes the folder of `area` and puts its inputs there. A link that the
/// file system refuses is a copy instead (with the original's time), except
/// for the run log, which quilldex then begins in the area's folder
/// (AppendRunLog takes its lines over).
Result<AreaFolder> MakeAreaFolder(const Settings& settings, const Board& board,
                                  const BoardArea& area);

/// The lines quilldex logged into a run log of the area's folder itself,
/// appended to the work folder's run log.
Status AppendRunLog(const AreaFolder& folder, const Board& board);

}  // namespace publisher
