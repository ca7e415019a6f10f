// --file-pages: a page per file on disk, files/AREA/NAME.htm, with its
// name, size, date and description as the area page shows them, its
// SHA-256 and CRC-32, the members of its archive and its FILE_ID.DIZ in the
// board's code page, in the frame of the board's pages; a page per area,
// files/AREA.htm, linking them; and SHA256SUMS in the web root, a line per
// file with its path from the files root, for "sha256sum -c" there. What
// was read of each file is kept in the state folder (files/read/AREA): a file
// is read again only when its size or time changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/runlog.h"
#include "pagegen/codepage.h"
#include "publisher/board/areas.h"
#include "publisher/board/listings.h"
#include "publisher/board/settings.h"
#include "publisher/files/archive_reading.h"
#include "publisher/site/file_marks.h"
#include "publisher/site/index_pages.h"

namespace publisher {

/// What one file page shows.
struct FilePage {
  std::string name;  // as the folder has it
  std::uint64_t size = 0;
  long days = 0;            // its listing date, 0 when not listed or none
  std::string description;  // the listing's lines joined by "\n"
  bool listed = false;
  std::string area_page;  // the area's first page
  std::string area_row;   // listed: "PAGE#ID", its row on its area's page
  FileSums sums;
  ArchiveContents contents;
};

/// The page's name in the web root: "files/3/NAME.htm", the name as the
/// folder has it.
std::string FilePageName(unsigned long long area, std::string_view name);

/// The link to that page from the web root, the name percent-encoded so
/// that a browser asks for the page's own bytes whatever the name holds
/// ("#", "%", "?", blanks, bytes above 127): "files/3/A%23B.ZIP.htm".
std::string FilePageLink(unsigned long long area, std::string_view name);

/// The page of an area's file pages: "files/3.htm".
std::string AreaFilesPageName(unsigned long long area);

/// The frame of the board pages for a page `up` folders below the web root:
/// every relative address of its lines (href, src, background) climbs
/// there with "../".
PageFrame FrameBelow(const PageFrame& frame, int up);

/// The whole page (HTML 4.01, phone-ready) in `frame` (FrameBelow 2):
/// sizes as the board pages write them with the bytes in a title, dates as
/// YYYY-MM-DD, the description, member paths and the DIZ through the area
/// pages' conversion; `date` is the day the file was read.
std::string FilePageText(const FilePage& file, const PageFrame& frame,
                         const runlog::DateParts& date,
                         pagegen::CodePage code_page);

/// One file of an area's page of file pages.
struct AreaFileRow {
  std::string name;
  std::uint64_t size = 0;
  bool page = false;  // its page was made
};

/// The page of an area's file pages in `frame` (FrameBelow 1).
std::string AreaFilesPageText(unsigned long long area,
                              std::string_view area_title,
                              std::string_view area_page,
                              const std::vector<AreaFileRow>& files,
                              const PageFrame& frame,
                              const runlog::DateParts& date,
                              pagegen::CodePage code_page);

/// The file pages of earlier publishes whose files left their folder, or
/// whose area left the board (`whole_area`): named by the records of what
/// was read, which keep naming them until they are gone.
struct LeftFilePages {
  struct Area {
    unsigned long long number = 0;
    bool whole_area = false;
    std::vector<std::string> names;  // the files' names
  };
  std::vector<Area> areas;
};

/// Makes every file page of the board, the areas' pages of them and
/// SHA256SUMS, and puts them live (a page that is live with the same bytes
/// stays as it is); a file that cannot be read, or a damaged archive,
/// fails its page alone: "file page of PATH not made: REASON" in `lines`,
/// followed by "file pages: N made, M failed, R files read". The new files
/// that got a page link it (NewFile::file_page), and `files_pages[i]`
/// names area i's page of them, empty for none. The files are read and
/// their pages made on the -j threads, with the same output at any -j.
/// The pages of files that are gone are named in `left`, for
/// RemoveLeftFilePages once the pages that linked them are replaced.
void MakeFilePages(const Settings& settings, const Board& board,
                   std::vector<AreaSummary>& summaries,
                   const DownloadListings& folders, const PageFrame& frame,
                   const runlog::DateParts& date,
                   std::vector<std::string>& files_pages, LeftFilePages& left,
                   std::vector<std::string>& lines);

/// Removes the pages of `left` from the web root, and then their files
/// from the records (an area's record whole when the area left, with its
/// page of file pages and its folder when that is empty). Only a plain
/// file that the records name goes, never through a link; a failure is
/// said in `failures`, and the page stays named to go next time.
void RemoveLeftFilePages(const Settings& settings, const LeftFilePages& left,
                         std::vector<std::string>& failures);

}  // namespace publisher
