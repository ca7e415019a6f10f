// The page of one area, from its creation to its close.
#include "pagegen/pagewriter.h"

#include <cstdint>
#include <optional>

#include "pagegen/dialect.h"
#include "pagegen/filelist.h"
#include "pagegen/pageframe.h"
#include "pagegen/pagenav.h"
#include "pagegen/rows.h"

namespace pagegen {

namespace {

// The entry lines of the file list behind its header lines, classified as
// the pass over it does, counted in a pass of their own over a second
// reading of it: the first page already names the last. (Kept out of
// filelist.cc, where a second reader of the list would keep the compiler
// from inlining the line scan into the pass of every page.)
std::uint64_t CountEntries(const areadesc::AreaDesc& area,
                           const runlog::Run& run) {
  textfile::TextFile file_list = textfile::TextFile::OpenForReading(
      area.file_list_path, kDialect, run.drives, "the file list");
  SkipHeaderLines(file_list, area.header_line_count);
  std::uint64_t entries = 0;
  while (!file_list.AtEnd()) {
    if (!IsContinuationLine(file_list.ReadLineView())) ++entries;
  }
  file_list.Close();
  return entries;
}

// An area on `pages` pages of `rows_per_page` entries each. Every page is
// written whole, footer included, and closed before the next is created.
void WritePages(textfile::TextFile& page_template,
                textfile::TextFile& file_list, const areadesc::AreaDesc& area,
                const runlog::Run& run, SqlExport* sql, CodePage code_page,
                bool row_ids, std::uint32_t rows_per_page,
                std::uint64_t pages) {
  const std::string_view name = area.page_file_name;
  std::uint64_t page_number = 1;
  FrameCopy copy;
  PageStart start =
      CreatePage(page_template, area, run.date, run.drives, code_page,
                 PageNavigationLines(name, page_number, pages), &copy);
  textfile::TextFile& page = start.page;

  std::optional<PageRowIds> ids;
  if (row_ids) ids.emplace();
  TableRows rows(page, area.download_prefix, start.upper_case_links, code_page,
                 ids ? &*ids : nullptr);
  // Entries past the count (a listing that grew since it was counted) stay
  // on the last page, so that no page is made that the others do not name.
  std::uint64_t on_page = 0;
  const auto turn_page = [&](std::int64_t line_counter) {
    if (on_page < rows_per_page || page_number == pages) {
      ++on_page;
      return false;
    }
    rows.End(line_counter);
    WritePageFooter(page, area, run,
                    PageNavigationLines(name, page_number, pages));
    page.Close();
    ++page_number;
    page = CreateLaterPage(PagePartName(name, page_number), copy, area,
                           run.date, run.drives, code_page,
                           PageNavigationLines(name, page_number, pages));
    if (ids) ids->Clear();
    on_page = 1;
    return true;
  };
  const std::int64_t line_counter = WriteFileListRowsTurning(
      file_list, area.header_line_count, rows, sql, turn_page);
  file_list.Close();
  FinishRows(line_counter, rows, sql);

  WritePageFooter(page, area, run,
                  PageNavigationLines(name, page_number, pages));
  page.Close();
  if (sql != nullptr) sql->Close();
}

}  // namespace

void WritePage(textfile::TextFile& page_template, textfile::TextFile& file_list,
               const areadesc::AreaDesc& area, const runlog::Run& run,
               SqlExport* sql, CodePage code_page, const PageLayout& layout) {
  if (layout.rows_per_page != 0) {
    const std::uint64_t pages =
        PageCount(CountEntries(area, run), layout.rows_per_page);
    if (pages > 1) {
      WritePages(page_template, file_list, area, run, sql, code_page,
                 layout.row_ids, layout.rows_per_page, pages);
      return;
    }
  }

  // The page up to the table head.
  PageStart start =
      CreatePage(page_template, area, run.date, run.drives, code_page);
  textfile::TextFile& page = start.page;

  // One row per entry; the file list is closed, then the last row.
  std::optional<PageRowIds> ids;
  if (layout.row_ids) ids.emplace();
  TableRows rows(page, area.download_prefix, start.upper_case_links, code_page,
                 ids ? &*ids : nullptr);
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
