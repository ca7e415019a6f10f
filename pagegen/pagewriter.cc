// The page of one area, from its creation to its close.
#include "pagegen/pagewriter.h"

#include <cstdint>

#include "pagegen/filelist.h"
#include "pagegen/pageframe.h"
#include "pagegen/rows.h"

namespace pagegen {

void WritePage(textfile::TextFile& page_template, textfile::TextFile& file_list,
               const areadesc::AreaDesc& area, const runlog::Run& run,
               SqlExport* sql, CodePage code_page) {
  // The page up to the table head.
  PageStart start =
      CreatePage(page_template, area, run.date, run.drives, code_page);
  textfile::TextFile& page = start.page;

  // One row per entry; the file list is closed, then the last row.
  TableRows rows(page, area.download_prefix, start.upper_case_links, code_page);
  const std::int64_t line_counter =
      WriteFileListRows(file_list, area.header_line_count, rows, sql);
  file_list.Close();
  FinishRows(line_counter, rows, sql);

  // The foot of the page with the footer include.
  WritePageFooter(page, area, run);

  // The page first, then the SQL output.
  page.Close();
  if (sql != nullptr) sql->Close();
}

}  // namespace pagegen
