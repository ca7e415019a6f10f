// The board's search: search.htm, which loads the search data in pieces
// (search_pieces.h) from the directory piece it names. Pure text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/runlog.h"
#include "pagegen/codepage.h"
#include "publisher/board/listings.h"
#include "publisher/site/index_pages.h"

namespace publisher {

/// One area as the search shows its files.
struct SearchArea {
  std::string page;        // line 5 of its area file
  std::string title_html;  // as its page has it
  std::string download_prefix;
  bool upper_case_links = false;
  const std::vector<ListedFile>* files = nullptr;
  unsigned long long number = 0;  // the area's, for its files' pages
};

/// True for the name of a search piece: "search-", 16 hex digits, ".js".
bool IsSearchDataName(std::string_view name);

/// The name of the directory piece that a search page loads; empty when it
/// names none.
std::string SearchDataNamedBy(std::string_view search_page);

/// The pieces a directory piece names (every quoted run of 16 hex digits
/// as "search-" HASH ".js"; a search word of that shape keeps a piece one
/// publish longer, never one too few).
std::vector<std::string> PiecesNamedBy(std::string_view directory);

/// The whole search page, loading the directory piece `data_name`. With
/// `link_index` the page links index.htm.
std::string SearchPage(const PageFrame& frame, std::string_view board_title,
                       const runlog::DateParts& date,
                       std::string_view data_name, bool link_index);

}  // namespace publisher
