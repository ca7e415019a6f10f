// The area description file and the file list: existence test, opening,
// modification time.
#include "pagegen/inputs.h"

#include <string>

#include "pagegen/dialect.h"

namespace pagegen {

AreaInput ReadAreaDescription(const runlog::Run& run,
                              std::string_view area_file) {
  // Tested ahead of the open, so a missing file is reported as a command line mistake.
  runlog::RequireInput(
      run, area_file,
      std::string(area_file) + " doesnt exist, check your command line");
  textfile::TextFile file = textfile::TextFile::OpenForReading(
      area_file, kDialect, run.drives, "the area description file");
  AreaInput input;
  // Must be taken before StampAreaDescription runs at the end of the run: with the noforce option,
  // main compares this time with the file list's and stops early unless the list is newer.
  input.time = file.GetTime();
  input.area = areadesc::Read(file);
  file.Close();
  return input;
}

// The list comes back still open, and the caller owns it: main closes it itself when the run stops
// before WritePage.
FileListInput OpenFileList(const runlog::Run& run,
                           const areadesc::AreaDesc& area,
                           std::string_view area_file) {
  runlog::RequireInput(run, area.file_list_path,
                       area.file_list_path + " stated in " +
                           std::string(area_file) + " doesnt exist");
  FileListInput input;
  input.file = textfile::TextFile::OpenForReading(area.file_list_path, kDialect,
                                                  run.drives, "the file list");
  input.time = input.file.GetTime();
  return input;
}

}  // namespace pagegen
