// File list reader: one pass over the area's PCBoard listing, every line
// after the header lines split, converted and handed to the table rows and
// the SQL export.
#include "pagegen/filelist.h"

#include <string>
#include <string_view>

#include "pagegen/columns.h"

namespace pagegen {

void SkipHeaderLines(textfile::TextFile& file_list, int count) {
  std::string ignored;
  for (int i = 0; i < count; ++i) file_list.ReadLine(ignored);
}

std::int64_t WriteFileListRows(textfile::TextFile& file_list,
                               int header_line_count, TableRows& rows,
                               SqlExport* sql) {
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
      const std::string_view converted = rows.Entry(fields, line_counter);
      if (sql != nullptr) {
        sql->TakeEntry(fields.name, fields.size, fields.date, converted,
                       kInBuffer);
      }
    }
  }
  return line_counter;
}

void FinishRows(std::int64_t line_counter, TableRows& rows, SqlExport* sql) {
  if (line_counter < 1) return;
  if (sql != nullptr) sql->WritePending();
  rows.End(line_counter);
}

}  // namespace pagegen
