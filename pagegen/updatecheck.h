// Update check and stamping: the area description file's modification time
// records the last complete run, and `noforce` makes a page only for a file
// list changed since then.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "common/dosname.h"
#include "common/textfile.h"

namespace pagegen {

/// True when the file list is strictly newer than the area description file.
/// A time that could not be read counts as changed, so the page is made.
bool IsFileListNewer(const textfile::FileTime& area_time,
                     const textfile::FileTime& list_time);

/// The no-update line: "No update on " PATH ", I dont create a HTML page".
/// Its start tells a skipped run in what quilldex said (the publisher reads
/// it so).
inline constexpr std::string_view kNoUpdateStart = "No update on ";
std::string NoUpdateText(std::string_view file_list_path);

/// The no-update line on the console; the driver then closes the file list
/// and ends the run with exit code 0.
void ReportNoUpdate(std::string_view file_list_path);

/// The stamp for an instant: its local time with the seconds made even (an
/// odd second becomes the even second before it).
std::time_t StampTime(std::time_t now);

/// Sets the modification time of the area description file to the stamp of
/// the current time: the run's last file operation. A file that cannot be
/// opened ends the run first; a time that cannot be set passes without a
/// message.
void StampAreaDescription(std::string_view area_file,
                          const dosname::DriveMap& drives);

}  // namespace pagegen
