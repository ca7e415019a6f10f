// Update check and stamping.
#include "pagegen/updatecheck.h"

#include <string>

#include "common/runlog.h"
#include "pagegen/dialect.h"

namespace pagegen {

bool IsFileListNewer(const textfile::FileTime& area_time,
                     const textfile::FileTime& list_time) {
  if (!area_time.known || !list_time.known) return true;
  return textfile::IsLater(list_time, area_time);
}

std::string NoUpdateText(std::string_view file_list_path) {
  return std::string(kNoUpdateStart) + std::string(file_list_path) +
         ", I dont create a HTML page";
}

void ReportNoUpdate(std::string_view file_list_path) {
  runlog::ConsoleLine(NoUpdateText(file_list_path));
}

std::time_t StampTime(std::time_t now) {
  return now - (runlog::LocalTime(now).tm_sec % 2);
}

void StampAreaDescription(std::string_view area_file,
                          const dosname::DriveMap& drives) {
  // Found as it was found for reading: the stamp lands on the file read.
  // The file must still be there; then the time is set by name, so that no
  // close can fail after it and leave a failed run stamped.
  textfile::TextFile file = textfile::TextFile::OpenForTimeStamp(
      area_file, kDialect, drives, "the area description file");
  file.Close();
  textfile::SetFileTime(area_file, StampTime(std::time(nullptr)), drives);
}

}  // namespace pagegen
