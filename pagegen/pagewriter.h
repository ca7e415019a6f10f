// The page of one area, from its creation to its close: frame, rows, footer,
// and the SQL statements written alongside. The driver and the page fuzz
// target both make pages through this one sequence.
#pragma once

#include "common/areadesc.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "pagegen/codepage.h"
#include "pagegen/pagelayout.h"
#include "pagegen/sqlexport.h"

namespace pagegen {

/// Creates the page from the open template (closing it), writes the rows of
/// every line of the open file list after its header lines, closes the file
/// list, writes the last statement and closes the last row, writes the
/// footer, then closes the page and, with `sql` set, the SQL output. The
/// board's text (title, names, sizes, dates, descriptions) is written in
/// `code_page`.
///
/// `layout` as the environment set it: with row ids, every entry's row
/// carries its id (PageRowIds, unique on its page). With rows per page, the
/// entries are first counted in a pass of their own over the file list
/// (opened again by its name); an area with more entries than that is
/// written as pages of that many entries (an entry with its continuation
/// lines on one page), named by PagePartName, each with the whole frame,
/// footer and footer include, and PageNavigationLines above and below its
/// table. Each page is closed before the next is created. An area that
/// fits on one page gets the page it always got.
void WritePage(textfile::TextFile& page_template, textfile::TextFile& file_list,
               const areadesc::AreaDesc& area, const runlog::Run& run,
               SqlExport* sql, CodePage code_page = CodePage::kClassic,
               const PageLayout& layout = {});

}  // namespace pagegen
