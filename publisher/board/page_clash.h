// Page names of areas in pages that meet: an area of more rows than
// --rows-per-page is n.htm, n-2.htm, ..., so another area whose own page is
// named n-2.htm would share a live file with it. The area whose page name
// is such a later page is refused (it fails alone) when this publish makes
// that page, that is when the other area's listing has enough files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "publisher/board/areas.h"
#include "publisher/board/settings.h"

namespace publisher {

/// A page name as the host compares names: "/" for "\", and A-Z as a-z
/// where the host ignores the letter case.
std::string PageKey(std::string_view page);

/// When a page name is a later page of another name, "7-2.htm" of "7.htm"
/// or "A-3" of "A" (as pagegen::PagePartName makes them): that name and
/// the page number, 2 or more; else nothing.
struct LaterPage {
  std::string first;
  std::uint64_t page = 0;
};
std::optional<LaterPage> AsLaterPage(std::string_view page);

/// Notes every area's page name in board.page_keys, and gives each area
/// that can run and whose page name is page k of another area's pages a
/// problem, when that area's listing makes k pages or more at
/// --rows-per-page. Only such areas' listings are read: the cost per area
/// is a lookup.
void RefusePageClashes(const Settings& settings, Board& board);

}  // namespace publisher
