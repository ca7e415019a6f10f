// The board's own pages, made from every area's listing and put live beside
// the area pages: index.htm and new.htm; search.htm and its data, unless
// --no-search; and with --site-url the feed new.xml and sitemap.xml.
#pragma once

#include <string>
#include <vector>

#include "publisher/board/areas.h"
#include "publisher/board/settings.h"
#include "publisher/site/site_inputs.h"

namespace publisher {

/// What the board pages phase did, as lines for standard output, and the
/// failures (for standard error; any of them makes the exit status 1).
struct BoardPagesOutcome {
  std::string lines;
  std::vector<std::string> failures;
};

/// Makes the board's pages, framed by quilldex.cfg and include.cfg, and puts
/// them live: the search data first, under a name of its own, then
/// search.htm that names it, so that no live search page ever loads the
/// data of another publish; then index.htm (unless --no-index, or the board
/// has an index.htm of its own, which is kept), new.htm, new.xml and
/// sitemap.xml. Older search data goes once the new page is live, but for
/// the one the page before named, which a visitor may be loading still.
/// `reading` is what ReadForBoardPages read, while the areas ran or after.
BoardPagesOutcome MakeBoardPages(const Settings& settings, const Board& board,
                                 BoardReading& reading);

}  // namespace publisher
