// What the board's own pages are made of that no area run changes: the
// template, the day, every listing summed up and the search data. On a large
// board the reading of every listing and the writing of the search data
// take as long as a good part of the area runs; when nothing the runs do
// can change them, they are read and written while the areas run.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/runlog.h"
#include "publisher/board/areas.h"
#include "publisher/board/listings.h"
#include "publisher/board/settings.h"
#include "publisher/files/result.h"
#include "publisher/site/feed.h"
#include "publisher/site/file_pages.h"
#include "publisher/site/index_pages.h"
#include "publisher/site/search.h"
#include "publisher/site/search_pieces.h"
#include "publisher/site/template_frame.h"

namespace publisher {

/// Everything the pages are made of, read from the listings.
struct BoardRows {
  std::vector<AreaSummary> summaries;  // the rows below point into these
  std::vector<IndexRow> index;
  std::vector<NewRow> new_files;
  std::vector<FeedEntry> feed;
  std::vector<SitemapPage> sitemap;
  // Listings and live pages that are there but could not be read: pages
  // made without them would tell of files and pages that are not so.
  std::vector<std::string> failures;
};

/// The search pieces, made into the run's temporary folder for the search
/// page to put live.
struct SearchDataMade {
  SearchPiecesMade pieces;
  // Failures to remove the pieces of earlier publishes.
  std::vector<std::string> removal_failures;
};

/// What the board pages read before they are made.
struct BoardReading {
  std::optional<BoardTemplate> frame;  // none: `frame_failure` says why
  std::string frame_failure;
  runlog::DateParts date;
  NewWindow window;
  BoardRows rows;  // the summaries and the failures
  SearchDataMade search;
  // With the download folders looked at: a line per area with findings.
  std::vector<std::string> file_findings;
  // With --file-pages: each area's page of its file pages, empty for none.
  std::vector<std::string> files_pages;
  // The pages of files that are gone, removed once the board's pages are.
  LeftFilePages left_file_pages;
};

/// The window of new files for the day `date`.
NewWindow WindowOf(const Options& options, const runlog::DateParts& date);

/// Reads what the board pages are made of: the template, the day, every
/// listing (on the -j threads) and, unless --no-search or a listing could
/// not be read, the search data, written into the temporary folder unless
/// the same bytes are live. With the search, the data of earlier publishes
/// goes but for the one the live page names: no page that is live or goes
/// live loads it, and on a large board its removal is worth doing beside
/// the runs.
std::unique_ptr<BoardReading> ReadForBoardPages(const Settings& settings,
                                                const Board& board);

/// With --no-search: the search page that the publisher wrote before (it
/// carries its mark and loads search data) goes, then the search data; a
/// search.htm of the operator's own stays. True when a page went; a removal
/// that fails is added to `failures`, and a page that stays keeps its data.
bool RemoveOldSearch(const Settings& settings,
                     std::vector<std::string>& failures);

/// ReadForBoardPages started on a thread of its own while the areas run,
/// when nothing they do can change what it reads: the template has its
/// current name (a legacy one is renamed by the first area run) and
/// --headers keeps the configured counts (auto rewrites area files as
/// their areas run). Else, or when no thread can start, nothing is started
/// and the reading is done after the runs.
std::future<std::unique_ptr<BoardReading>> StartReadingAhead(
    const Settings& settings, const Board& board);

}  // namespace publisher
