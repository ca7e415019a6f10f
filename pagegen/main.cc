// QUILLDEX: turns one file area of a PCBoard board into one HTML page, and on
// request into SQL statements. One straight run of fifteen stages.
#include <optional>
#include <string_view>
#include <vector>

#include "common/areadesc.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "pagegen/filelist.h"
#include "pagegen/inputs.h"
#include "pagegen/options.h"
#include "pagegen/pageframe.h"
#include "pagegen/rows.h"
#include "pagegen/sqlexport.h"
#include "pagegen/updatecheck.h"

namespace {

void Run(const std::vector<std::string_view>& params) {
  // 1. Start-up: screen, banner, date stamp.
  const runlog::DateParts date = runlog::StartUp(textfile::Dialect::kPageGen);

  // 2. Command line.
  const pagegen::Options options = pagegen::ParseOptions(params);

  // 3. Parameter 1 is required.
  if (options.area_file.empty()) {
    runlog::FailureReport(date,
                          "No parameter on command line, I need a .DAT file",
                          " - no parameter on command line for QUILLDEX");
  }

  // 4. The area description file, and its time before this run.
  textfile::FileTime area_time;
  const areadesc::AreaDesc area =
      pagegen::ReadAreaDescription(date, options.area_file, &area_time);

  // 5. The file list and the update check.
  textfile::FileTime list_time;
  textfile::TextFile file_list =
      pagegen::OpenFileList(date, area, options.area_file, &list_time);
  if (options.noforce && !pagegen::IsFileListNewer(area_time, list_time)) {
    pagegen::SkipUnchangedArea(area.file_list_path, file_list);
  }

  // 6. A template under its legacy name gets the current one.
  pagegen::MoveLegacyTemplate();

  // 7. The page template; without it the file list is closed on the way out.
  textfile::TextFile page_template = pagegen::OpenPageTemplate(date, file_list);

  // 8. The SQL output, only with "sql".
  std::optional<sqlexport::SqlExport> sql;
  if (options.sql) {
    sql.emplace();
    sql->Open(area.page_file_name);
  }

  // 9. The page up to the table head.
  bool upper_case_links = false;
  textfile::TextFile page =
      pagegen::CreatePage(page_template, area, date, &upper_case_links);

  // 10-11. One row per entry; the file list is closed, then the last row.
  pagegen::TableRows rows(page, area.download_prefix, upper_case_links,
                          sql ? &*sql : nullptr);
  pagegen::WriteFileListRows(file_list, area.header_line_count, rows);

  // 12. The foot of the page with the footer include.
  pagegen::WritePageFooter(page, area, date);

  // 13. The page first, then the SQL output.
  page.Close();
  if (sql) sql->Close();

  // 14. Stamp the area description file: this run is complete.
  pagegen::StampAreaDescription(options.area_file);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> params(argv + (argc > 0 ? 1 : 0),
                                             argv + argc);
  try {
    Run(params);
  } catch (const textfile::RunEnd& end) {
    return end.exit_code;
  }
  return 0;  // 15.
}
