// File list reader: one pass over the area's PCBoard listing, every line
// after the header lines split, converted and handed to the table rows.
#include "pagegen/filelist.h"

#include <cstdint>
#include <string>

#include "pagegen/columns.h"
#include "pagegen/convert.h"
#include "pagegen/link.h"

namespace pagegen {

void SkipHeaderLines(textfile::TextFile& file_list, int count) {
  std::string ignored;
  for (int i = 0; i < count; ++i) file_list.ReadLine(ignored);
}

void WriteFileListRows(textfile::TextFile& file_list, int header_line_count,
                       TableRows& rows) {
  SkipHeaderLines(file_list, header_line_count);
  // The buffers live for the whole pass, so no line allocates.
  std::string line, converted;
  std::int64_t line_counter = 0;
  while (!file_list.AtEnd()) {
    ++line_counter;
    file_list.ReadLine(line);
    const LineFields fields = SplitLine(line);
    converted.clear();
    AppendConverted(converted, fields.description);
    LinkFirstAddress(converted);
    if (IsContinuationLine(line)) {
      rows.Continuation(converted, line_counter);
    } else {
      rows.Entry(fields, converted, line_counter);
    }
  }
  file_list.Close();
  rows.End(line_counter);
}

}  // namespace pagegen
