// File list reader: one pass over the area's PCBoard listing, every line
// after the header lines split, converted and handed to the table rows and
// the SQL export.
#include "pagegen/filelist.h"

#include <string>

namespace pagegen {

void SkipHeaderLines(textfile::TextFile& file_list, int count) {
  std::string ignored;
  for (int i = 0; i < count; ++i) file_list.ReadLine(ignored);
}

std::int64_t WriteFileListRows(textfile::TextFile& file_list,
                               int header_line_count, TableRows& rows,
                               SqlExport* sql) {
  // One page: no entry ever turns it.
  return WriteFileListRowsTurning(file_list, header_line_count, rows, sql,
                                  [](std::int64_t) { return false; });
}

void FinishRows(std::int64_t line_counter, TableRows& rows, SqlExport* sql) {
  if (line_counter < 1) return;
  if (sql != nullptr) sql->WritePending();
  rows.End(line_counter);
}

}  // namespace pagegen
