// Pages in parts: an area of more rows than --rows-per-page is n.htm,
// n-2.htm, ..., and the index of many areas index.htm, index-2.htm, ...;
// the parts go live together, and the parts a longer one left live behind
// them go once the new ones are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "publisher/files/put_live.h"
#include "publisher/files/result.h"

namespace publisher {

/// How many parts of the page `page` (a name with "/")
/// stand in `folder` one after the other: 1 when the first stands alone, 0
/// when not even the first is there.
std::uint64_t PagesIn(const std::string& folder, const std::string& page);

/// Puts the `pages` parts of the page made in `from` live at `to`: the later
/// pages first, the first page last, so that the page every link leads to
/// goes live once the pages it links are there.
Status PutPagesLive(const std::string& from, const LiveName& to,
                    std::uint64_t pages, LiveMode mode);

/// The names of the parts of the page `page` that stand in `live` behind
/// its first `pages` parts, one after the other, from the last of them
/// down: what a longer page left there.
std::vector<std::string> PagesAfter(const std::string& live,
                                    const std::string& page,
                                    std::uint64_t pages);

/// Removes the live parts behind the first `pages` parts of the page
/// `page` in `live`, from the last of them down, so that what
/// a stop on the way leaves is still a run of pages that the next publish
/// finds.
Status RemovePagesAfter(const std::string& live, const std::string& page,
                        std::uint64_t pages);

}  // namespace publisher
