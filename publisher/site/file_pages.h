// --file-pages: a page per file on disk, files/AREA/NAME.htm, with its
// name, size, date and description as the area page shows them, its
// SHA-256 and CRC-32, the members of its archive and its FILE_ID.DIZ in the
// board's code page; and SHA256SUMS in the web root, a line per file with
// its path from the files root, for "sha256sum -c" there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pagegen/codepage.h"
#include "publisher/board/areas.h"
#include "publisher/board/listings.h"
#include "publisher/board/settings.h"
#include "publisher/files/archive_reading.h"
#include "publisher/site/file_marks.h"

namespace publisher {

/// What one file page shows.
struct FilePage {
  std::string name;  // as the folder has it
  std::uint64_t size = 0;
  long days = 0;            // its listing date, 0 when not listed or none
  std::string description;  // the listing's lines joined by "\n"
  bool listed = false;
  std::string area_page;
  FileSums sums;
  ArchiveContents contents;
};

/// The page's name in the web root: "files/3/NAME.htm".
std::string FilePageName(unsigned long long area, std::string_view name);

/// The whole page (HTML 4.01, phone-ready): sizes as the board pages write
/// them with the bytes in a title, dates as YYYY-MM-DD, the description,
/// member paths and the DIZ through the area pages' conversion.
std::string FilePageText(const FilePage& file, pagegen::CodePage code_page);

/// Makes every file page of the board and SHA256SUMS, and puts them live; a
/// file that cannot be read, or a damaged archive, fails its page alone:
/// "file page of PATH not made: REASON" in `lines`, followed by "file
/// pages: N made, M failed".
void MakeFilePages(const Settings& settings, const Board& board,
                   const std::vector<AreaSummary>& summaries,
                   const DownloadListings& folders,
                   std::vector<std::string>& lines);

}  // namespace publisher
