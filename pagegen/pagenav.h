// Pages of a big area: the names of its pages and the lines that lead from
// one to the others. Pure text, shared with the publisher, which links to a
// file on the page that holds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pagegen {

/// The number of pages for `entries` file entries at `rows_per_page` (0: all
/// on one page). Never 0: an empty area still has its one page.
std::uint64_t PageCount(std::uint64_t entries, std::uint32_t rows_per_page);

/// The page (from 1) of the entry with `entry_index` (from 0, entries alone
/// counted, in listing order).
std::uint64_t PageOfEntry(std::uint64_t entry_index,
                          std::uint32_t rows_per_page);

/// The name of page `page` (from 1) of the area whose page file name is
/// `first_name`: the first page keeps the name, page k is the stem, "-k" and
/// the extension, where the stem is the name in front of the last "." of
/// its last component (behind any "/", "\" or drive ":"): 3.htm, 3-2.htm;
/// C:\WWW\A.B.HTM, C:\WWW\A.B-2.HTM; a name with no "." in its last
/// component gets "-k" at its end.
std::string PagePartName(std::string_view first_name, std::uint64_t page);

/// The page numbers that the links line of page `page` of `pages` shows, in
/// order: the first and the last, and for each step s = 1, 10, 100, ... the
/// multiples of s at most 3 s away from `page`, so that any page is a few
/// clicks away while a page of a 1,000-page area shows fewer than 25.
std::vector<std::uint64_t> ShownPageNumbers(std::uint64_t page,
                                            std::uint64_t pages);

/// The lines that page `page` of `pages` carries above and below its table
/// (pages > 1), in HTML 4.01:
///   <p class="pages">Page 2 of 7</p>
///   <p class="pages"><a href="3.htm">First</a> <a href="3.htm">Previous</a>
///   <a href="3-3.htm">Next</a> <a href="3-7.htm">Last</a> &middot;
///   <a href="3.htm">1</a> <strong>2</strong> <a href="3-3.htm">3</a>
///   <a href="3-4.htm">4</a> <a href="3-5.htm">5</a> &hellip;
///   <a href="3-7.htm">7</a></p>
/// (the second is one line). First and Previous on the first page, Next and
/// Last on the last, stand without a link; "&hellip;" marks pages left out.
/// Links name the page alone, without its folder, in the page's own
/// folder; "&", "<", ">" and a double quote in the name are written as
/// entities.
std::vector<std::string> PageNavigationLines(std::string_view first_name,
                                             std::uint64_t page,
                                             std::uint64_t pages);

}  // namespace pagegen
