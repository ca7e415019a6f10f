// The area description file and the file list: existence test, opening,
// modification time.
#include "pagegen/inputs.h"

#include <string>

namespace pagegen {

areadesc::AreaDesc ReadAreaDescription(const runlog::DateParts& date,
                                       std::string_view area_file,
                                       textfile::FileTime* area_time) {
  if (!runlog::Exists(area_file)) {
    const std::string text =
        std::string(area_file) + " doesnt exist, check your command line";
    runlog::FailureReport(date, text, " - " + text);
  }
  textfile::TextFile file = textfile::TextFile::OpenForReading(area_file);
  *area_time = file.GetTime();
  areadesc::AreaDesc area = areadesc::Read(file);
  file.Close();
  return area;
}

textfile::TextFile OpenFileList(const runlog::DateParts& date,
                                const areadesc::AreaDesc& area,
                                std::string_view area_file,
                                textfile::FileTime* list_time) {
  if (!runlog::Exists(area.file_list_path)) {
    const std::string text = area.file_list_path + " stated in " +
                             std::string(area_file) + " doesnt exist";
    runlog::FailureReport(date, text, " - " + text);
  }
  textfile::TextFile list =
      textfile::TextFile::OpenForReading(area.file_list_path);
  *list_time = list.GetTime();
  return list;
}

}  // namespace pagegen
