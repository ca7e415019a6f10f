// The board's search: search.htm, and its data, a script file of every
// file of every area. Pure text: both are made as strings.
//
// The data defines one variable, boardSearch, with
//  - areas: per area [page, title as its page has it (HTML), download
//    prefix (the operator's HTML), 1 for upper-case links else 0]; the
//    script shows the text of both and never inserts them as HTML;
//  - starts: per area where its first file begins in `files`;
//  - files: every file of the board as one string, a record per file,
//    NAME \x1f DESCRIPTION \x1f META \x1e, the description's lines joined
//    by "\n", META the listing date as days since 1970 (three base-36
//    digits, "000" for none) and the size in base 36. The name and
//    description are folded for the search: an accented letter as its
//    plain letter, a control character or a character above U+00FF as
//    U+0080, so the string stays one byte a character and a case-blind
//    search of it is fast;
//  - restore: the characters that folding replaced, for showing them: per
//    replaced character the distance from the one before (base 36, the
//    first counted from -1), then the character itself (never ASCII);
//  - absent, only when a file is not on the board (--files-url,
//    --files-root): per area the numbers from 0 of its files that its
//    download folder does not hold.
// The data is ASCII: characters above 126 are written as \uXXXX.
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
};

/// The whole data file, areas and files in the order given; the same
/// bytes made on any number of `threads`.
std::string SearchData(const std::vector<SearchArea>& areas,
                       pagegen::CodePage code_page, int threads = 1);

/// The name the data is published under: "search-" and a hash of its bytes
/// and ".js", so that a page names the data of its own publish.
std::string SearchDataName(std::string_view data);

/// True for a name that SearchDataName gives.
bool IsSearchDataName(std::string_view name);

/// The name of the data that a search page loads; empty when it names none.
std::string SearchDataNamedBy(std::string_view search_page);

/// The whole search page, loading the data `data_name`. With `link_index`
/// the page links index.htm.
std::string SearchPage(const PageFrame& frame, std::string_view board_title,
                       const runlog::DateParts& date,
                       std::string_view data_name, bool link_index);

}  // namespace publisher
