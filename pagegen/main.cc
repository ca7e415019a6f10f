// QUILLDEX: turns one file area of a PCBoard board into one HTML page, and on
// request into SQL statements. One straight run of fifteen stages.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/areadesc.h"
#include "common/helpinfo.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "pagegen/codepage.h"
#include "pagegen/dialect.h"
#include "pagegen/inputs.h"
#include "pagegen/options.h"
#include "pagegen/pageframe.h"
#include "pagegen/pagelayout.h"
#include "pagegen/pagewriter.h"
#include "pagegen/sqlexport.h"
#include "pagegen/updatecheck.h"
#include "pagegen/usage.h"

namespace {

void Run(const std::vector<std::string_view>& params) {
  // 1. Start-up: screen, banner, date stamp, the drive map.
  const runlog::Run run = runlog::StartUp(pagegen::kDialect);

  // 2. Command line, and the board's code page from the environment: read
  // here once, handed to the stages that write the board's text.
  const pagegen::Options options = pagegen::ParseOptions(params);
  const char* const code_page_value =
      std::getenv(pagegen::kCodePageVariable.data());
  const std::optional<pagegen::CodePage> code_page =
      pagegen::CodePageOf(code_page_value);
  if (!code_page) {
    const std::string text = pagegen::BadCodePageText(code_page_value);
    runlog::FailureReport(run, text, " - " + text);
  }
  // The row ids and the rows per page, from the environment as well.
  const char* const row_ids_value =
      std::getenv(pagegen::kRowIdsVariable.data());
  const std::optional<bool> row_ids = pagegen::RowIdsOf(row_ids_value);
  if (!row_ids) {
    const std::string text = pagegen::BadRowIdsText(row_ids_value);
    runlog::FailureReport(run, text, " - " + text);
  }
  const char* const rows_value =
      std::getenv(pagegen::kRowsPerPageVariable.data());
  const std::optional<std::uint32_t> rows_per_page =
      pagegen::RowsPerPageOf(rows_value);
  if (!rows_per_page) {
    const std::string text = pagegen::BadRowsPerPageText(rows_value);
    runlog::FailureReport(run, text, " - " + text);
  }
  const pagegen::PageLayout layout{.row_ids = *row_ids,
                                   .rows_per_page = *rows_per_page};

  // 3. Parameter 1 is required.
  if (options.area_file.empty()) {
    runlog::FailureReport(run,
                          "No parameter on command line, I need a .DAT file",
                          " - no parameter on command line for QUILLDEX");
  }

  // 4. The area description file, and its time before this run.
  const pagegen::AreaInput area_input =
      pagegen::ReadAreaDescription(run, options.area_file);
  const areadesc::AreaDesc& area = area_input.area;

  // 5. The file list and the update check.
  pagegen::FileListInput file_list =
      pagegen::OpenFileList(run, area, options.area_file);
  if (options.noforce &&
      !pagegen::IsFileListNewer(area_input.time, file_list.time)) {
    pagegen::ReportNoUpdate(area.file_list_path);
    file_list.file.Close();
    return;
  }

  // 6. A template under its legacy name gets the current one.
  pagegen::MoveLegacyTemplate(run.drives);

  // 7. The page template; without it the file list is closed first.
  std::optional<textfile::TextFile> page_template =
      pagegen::OpenPageTemplate(run.drives);
  if (!page_template) {
    file_list.file.Close();
    pagegen::MissingTemplateReport(run);
  }

  // 8. The SQL output, only with "sql".
  std::optional<pagegen::SqlExport> sql;
  if (options.sql) {
    sql.emplace();
    sql->Open(pagegen::kSqlFileName,
              pagegen::AreaNameFromPageFile(area.page_file_name), run.drives);
  }

  // 9-13. The page: frame, rows, footer; the page closed, then the SQL
  // output.
  pagegen::WritePage(*page_template, file_list.file, area, run,
                     sql ? &*sql : nullptr, *code_page, layout);

  // 14. Stamp the area description file: this run is complete.
  pagegen::StampAreaDescription(options.area_file, run.drives);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> params(argv + (argc > 0 ? 1 : 0),
                                             argv + argc);
  // Help and version instead of a run: no banner, no file touched.
  switch (helpinfo::RequestOf(params.empty() ? "" : params.front())) {
    case helpinfo::Request::kUsage:
      return helpinfo::Show(pagegen::UsageText());
    case helpinfo::Request::kVersion:
      return helpinfo::Show(pagegen::VersionText());
    case helpinfo::Request::kRun:
      break;
  }
  try {
    Run(params);
  } catch (const textfile::RunEnd& end) {
    return end.exit_code;
  }
  return 0;  // 15.
}
