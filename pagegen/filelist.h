// File list reader: one pass over the area's PCBoard listing, every line
// after the header lines split, converted and handed to the table rows and
// the SQL export.
#pragma once

#include <cstdint>

#include "common/textfile.h"
#include "pagegen/rows.h"
#include "pagegen/sqlexport.h"

namespace pagegen {

/// Reads and drops `count` lines. There is no end-of-file test: a list with
/// fewer lines just gives empty reads, and the pass then finds it at its end.
void SkipHeaderLines(textfile::TextFile& file_list, int count);

/// Skips the header lines, then turns every further line into row text up to
/// the end of the list: counts it, splits it, converts its description and
/// links its first address (entry and continuation lines alike), then writes
/// it as an entry or a continuation. With `sql` set, every entry also goes to
/// the SQL export: the pending statement is written in front of the next
/// entry's row, the entry becomes pending behind it, and each continuation
/// line is added behind its text. Leaves the list open and the last row and
/// statement pending; gives the line counter for FinishRows. Descriptions
/// are converted once, in the code page of `rows`, and the SQL export takes
/// them as the page holds them.
std::int64_t WriteFileListRows(textfile::TextFile& file_list,
                               int header_line_count, TableRows& rows,
                               SqlExport* sql);

/// Behind the closed file list: the last entry's statement, then the end of
/// the last row, when there was any line.
void FinishRows(std::int64_t line_counter, TableRows& rows, SqlExport* sql);

}  // namespace pagegen
