// The page of one area, from its creation to its close: frame, rows, footer,
// and the SQL statements written alongside. The driver and the page fuzz
// target both make pages through this one sequence.
#pragma once

#include "common/areadesc.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "pagegen/codepage.h"
#include "pagegen/sqlexport.h"

namespace pagegen {

/// Creates the page from the open template (closing it), writes the rows of
/// every line of the open file list after its header lines, closes the file
/// list, writes the last statement and closes the last row, writes the
/// footer, then closes the page and, with `sql` set, the SQL output. The
/// board's text (title, names, sizes, dates, descriptions) is written in
/// `code_page`.
void WritePage(textfile::TextFile& page_template, textfile::TextFile& file_list,
               const areadesc::AreaDesc& area, const runlog::Run& run,
               SqlExport* sql, CodePage code_page = CodePage::kClassic);

}  // namespace pagegen
