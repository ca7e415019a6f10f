// File list reader: one pass over the area's PCBoard listing, every line
// after the header lines split, converted and handed to the table rows and
// the SQL export.
#include "pagegen/filelist.h"

#include <string>

#include "pagegen/columns.h"
#include "pagegen/convert.h"
#include "pagegen/link.h"

namespace pagegen {

void SkipHeaderLines(textfile::TextFile& file_list, int count) {
  std::string ignored;
  for (int i = 0; i < count; ++i) file_list.ReadLine(ignored);
}

std::int64_t WriteFileListRows(textfile::TextFile& file_list,
                               int header_line_count, TableRows& rows,
                               sqlexport::SqlExport* sql, CodePage code_page) {
  SkipHeaderLines(file_list, header_line_count);
  // The buffers live for the whole pass, so no line allocates.
  std::string line, converted;
  std::int64_t line_counter = 0;
  while (!file_list.AtEnd()) {
    ++line_counter;
    file_list.ReadLine(line);
    const LineFields fields = SplitLine(line);
    converted.clear();
    AppendConverted(converted, fields.description, code_page);
    LinkFirstAddress(converted);
    if (IsContinuationLine(line)) {
      rows.Continuation(converted, line_counter);
      if (sql != nullptr) sql->AddContinuation(converted);
    } else {
      if (sql != nullptr && line_counter > 1) sql->WritePending();
      rows.Entry(fields, converted, line_counter);
      if (sql != nullptr) {
        sql->TakeEntry(fields.name, fields.size, fields.date, converted);
      }
    }
  }
  return line_counter;
}

void FinishRows(std::int64_t line_counter, TableRows& rows,
                sqlexport::SqlExport* sql) {
  if (line_counter < 1) return;
  if (sql != nullptr) sql->WritePending();
  rows.End(line_counter);
}

}  // namespace pagegen
