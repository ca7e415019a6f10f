// File list reader: one pass over the area's PCBoard listing, every line
// after the header lines split, converted and handed to the table rows.
#pragma once

#include "common/textfile.h"
#include "pagegen/rows.h"

namespace pagegen {

/// Reads and drops `count` lines. There is no end-of-file test: a list with
/// fewer lines just gives empty reads, and the pass then finds it at its end.
void SkipHeaderLines(textfile::TextFile& file_list, int count);

/// Skips the header lines, then turns every further line into row text:
/// counts it, splits it, converts its description and links its first
/// address (entry and continuation lines alike), then writes it as an entry
/// or a continuation. Closes the file list, then closes the last row.
void WriteFileListRows(textfile::TextFile& file_list, int header_line_count,
                       TableRows& rows);

}  // namespace pagegen
