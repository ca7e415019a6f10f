// QUILLDEX: turns one file area of a PCBoard board into one HTML page, and on
// request into SQL statements. One straight run of fifteen stages.
#include <string_view>
#include <vector>

#include "common/areadesc.h"
#include "common/runlog.h"
#include "common/textfile.h"
#include "pagegen/inputs.h"
#include "pagegen/options.h"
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

  // 6-13. The page and the SQL statements are not made yet.
  file_list.Close();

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
