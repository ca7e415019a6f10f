// --headers auto: line 9 of an area file set to the number of header lines
// its listing really has, when its area runs.
#pragma once

#include <string>

#include "publisher/board/areas.h"

namespace publisher {

/// The lines in front of the first line of the area's listing that has an
/// entry's shape (among its first 256). When that differs from line 9, the
/// area file gets the new count by a rename over it that keeps its time (so
/// that noforce decides as before), `area` follows, and the note for the
/// console is given ("3.dat: 2 header lines (was 4)"); else nothing is
/// written and the note is empty. The listing is the one the board found
/// for the area (BoardArea::listing); one not found or that cannot be read
/// is left to quilldex to report.
Result<std::string> AdjustHeaderCount(BoardArea& area);

/// The nine lines of an area file as corvine writes them.
std::string AreaFileText(const areadesc::AreaDesc& desc);

}  // namespace publisher
