// File list reader: one pass over the area's PCBoard listing, every line
// after the header lines split, converted and handed to the table rows and
// the SQL export.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/textfile.h"
#include "pagegen/columns.h"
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

/// The same pass for an area on many pages: in front of every entry line,
/// behind the statement written for the entry before it, `turn_page` is
/// called with the line counter; when it gives true it has ended the last
/// row and begun the next page, and the entry's row is written as the first
/// of that page.
template <typename TurnPage>
std::int64_t WriteFileListRowsTurning(textfile::TextFile& file_list,
                                      int header_line_count, TableRows& rows,
                                      SqlExport* sql, TurnPage&& turn_page);

/// Behind the closed file list: the last entry's statement, then the end of
/// the last row, when there was any line.
void FinishRows(std::int64_t line_counter, TableRows& rows, SqlExport* sql);

template <typename TurnPage>
std::int64_t WriteFileListRowsTurning(textfile::TextFile& file_list,
                                      int header_line_count, TableRows& rows,
                                      SqlExport* sql, TurnPage&& turn_page) {
  SkipHeaderLines(file_list, header_line_count);
  // Each line is a view into the list's read buffer; its fields go straight
  // into the page's write buffer, and the converted description from there
  // into that of pcboard.sql.
  constexpr textfile::Bounds kInBuffer = textfile::Bounds::kPadded;
  std::int64_t line_counter = 0;
  while (!file_list.AtEnd()) {
    ++line_counter;
    const std::string_view line = file_list.ReadLineView();
    // A continuation line uses its description alone, so only an entry line
    // is split whole.
    if (IsContinuationLine(line)) {
      const std::string_view converted =
          rows.Continuation(DescriptionColumns(line), line_counter);
      if (sql != nullptr) sql->AddContinuation(converted, kInBuffer);
    } else {
      const LineFields fields = SplitLine(line);
      if (sql != nullptr && line_counter > 1) sql->WritePending();
      // The first row of a new page closes no row in front of it.
      const bool turned = turn_page(line_counter);
      const std::string_view converted =
          rows.Entry(fields, turned ? 1 : line_counter);
      if (sql != nullptr) {
        sql->TakeEntry(fields.name, fields.size, fields.date, converted,
                       kInBuffer);
      }
    }
  }
  return line_counter;
}

}  // namespace pagegen
