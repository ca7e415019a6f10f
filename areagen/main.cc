// CORVINE: turns PCBoard's directory list into one area description file per
// file area (1.dat, 2.dat, ...), for the page generator to read. One straight
// run: start-up, the checks, the configuration, the records.
#include <string>
#include <string_view>

#include "areagen/config.h"
#include "areagen/dialect.h"
#include "areagen/dirlist.h"
#include "areagen/usage.h"
#include "common/helpinfo.h"
#include "common/runlog.h"
#include "common/textfile.h"

namespace {

void Run(std::string_view config_name) {
  // 1. Start-up: screen, banner with the reminder about line 6, date stamp,
  //    the drive map.
  const runlog::Run run = runlog::StartUp(areagen::kDialect);

  // 2. The one argument; an empty one counts as missing.
  if (config_name.empty()) {
    runlog::FailureReport(run, "No parameter on command line, need a CFG file",
                          " - no parameter on command line for CORVINE");
  }

  // 3. The configuration file must be there before it is opened.
  runlog::RequireInput(
      run, config_name,
      std::string(config_name) + " doesnt exist, check your command line");

  // 4. The seven values.
  const areagen::Config config =
      areagen::ReadConfigFile(config_name, run.drives);

  // 5. The directory list named in line 1.
  runlog::RequireInput(run, config.dir_list_path,
                       config.dir_list_path + " doesnt exist, check " +
                           std::string(config_name));

  // 6. One area description file per record.
  areagen::WriteAreaDescriptions(config.dir_list_path, config, run.drives);
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments after the first are never looked at; the first is a line, so
  // a longer one is cut at 255 characters.
  const std::string_view config_name =
      std::string_view(argc > 1 ? argv[1] : "").substr(0, textfile::kMaxLine);
  // Help and version instead of a run: no banner, no file touched.
  switch (helpinfo::RequestOf(config_name)) {
    case helpinfo::Request::kUsage:
      return helpinfo::Show(areagen::UsageText());
    case helpinfo::Request::kVersion:
      return helpinfo::Show(areagen::VersionText());
    case helpinfo::Request::kRun:
      break;
  }
  try {
    Run(config_name);
  } catch (const textfile::RunEnd& end) {
    return end.exit_code;
  }
  return 0;  // 7.
}
