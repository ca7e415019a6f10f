// The board's own pages: the index of the areas (index.htm) and the page of
// new files (new.htm). Pure text: the pages are made as strings, lines
// ended by CR LF like the area pages, from the template lines of
// quilldex.cfg and include.cfg, so they look like the area pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/runlog.h"
#include "publisher/board/listings.h"
#include "publisher/board/options.h"

namespace publisher {

/// Marks a page as made by the publisher: an index.htm without it is the
/// board's own and is never replaced.
inline constexpr std::string_view kGeneratorMeta =
    "<meta name=\"generator\" content=\"quilldex-publish\">";

/// Fits a board page to a phone's screen; written unless the template's
/// head lines have a viewport line of their own.
inline constexpr std::string_view kViewportMeta =
    "<meta name=\"viewport\" content=\"width=device-width, "
    "initial-scale=1\">";

/// The frame every board page shares: the template's head lines and body
/// line (with the board's background put in as on the area pages), the
/// lines of include.cfg, and the head line that names the board's icon
/// (none when the template names an icon of its own).
struct PageFrame {
  std::vector<std::string> head_lines;
  std::string body_line;
  std::vector<std::string> footer_lines;
  std::string icon_line{};
};

/// One row of the index.
struct IndexRow {
  std::string number;  // "3"
  std::string title;   // line 2 of n.dat as HTML, as its page has it
  std::string page;    // "3.htm"
  std::uint64_t files = 0;
  std::uint64_t total_size = 0;
  long newest = 0;     // the newest file's listing date (days), 0 for none
  std::string made;    // "YYYY-MM-DD HH:MM", or "" when there is no page
  bool summed = true;  // false: its listing was not read (a bad area file),
                       // so its files are not counted
  std::string files_page{};  // --file-pages: "files/3.htm", the count's link
};

/// Which files are new: those dated `days` days before `end_day` or later.
struct NewWindow {
  NewSinceMode mode = NewSinceMode::kToday;
  long end_day = 0;  // days since 1970-01-01
  int days = 30;
  /// The first day that counts as new.
  long FirstDay() const { return end_day - days; }
};

/// What the index and new-files pages link besides each other.
struct SiteLinks {
  bool search = false;  // search.htm, with a search box
  bool feed = false;    // new.xml, named in the head
};

/// "12 files dated 1995-05-19 or later (30 days up to 1995-06-18, the
/// newest file's date)": how many files are new and from which day.
std::string NewFilesText(const NewWindow& window, std::size_t count);

/// One row of the new-files page.
struct NewRow {
  std::string area_page;   // the file's row there: "7-2.htm#f-NEWTOOL.ZIP"
  std::string area_title;  // as HTML, as its page has it
  const NewFile* file = nullptr;
};

/// Which rows one page of the index shows: rows `first` to `first + count`
/// of page `page` of `pages` (index.htm, index-2.htm, ...).
struct IndexPart {
  std::size_t first = 0;
  std::size_t count = static_cast<std::size_t>(-1);
  std::uint64_t page = 1, pages = 1;
};

/// The bytes of index rows that a page of the index holds at most, so that
/// with its frame it stays within 1.5 MB.
inline constexpr std::size_t kIndexPageRowBytes = 1'400'000;

/// The pages of an index of `rows`: at most `areas_per_page` rows each (0:
/// any number) and rows of at most kIndexPageRowBytes bytes; one page for
/// an index that fits on one.
std::vector<IndexPart> IndexParts(const std::vector<IndexRow>& rows,
                                  std::size_t areas_per_page);

/// The whole index page: a row per area, the board's totals last. A part
/// of an index of several pages shows its rows alone, the totals of all
/// on the first, and above and below its table the page links of the area
/// pages ("Page 2 of 7").
std::string IndexPage(const PageFrame& frame, std::string_view board_title,
                      const runlog::DateParts& date,
                      const std::vector<IndexRow>& rows,
                      const NewWindow& window, std::size_t new_count,
                      const SiteLinks& links, const IndexPart& part = {});

/// The pages of `count` new files: at most `per_page` each (0: any
/// number); one page for none.
std::vector<IndexPart> NewFilesParts(std::size_t count, std::size_t per_page);

/// The whole new-files page, rows in the order given (newest first). A part
/// of several pages (new.htm, new-2.htm, ...) shows its rows alone, with
/// the page links above and below its table; every part counts all rows.
std::string NewFilesPage(const PageFrame& frame, std::string_view board_title,
                         const runlog::DateParts& date,
                         const std::vector<NewRow>& rows,
                         const NewWindow& window, bool link_index,
                         const SiteLinks& links, const IndexPart& part = {});

/// True when a line of the frame's footer (include.cfg) links `page`
/// (href="index.htm", letter case ignored, quoted or not): the board's
/// pages then leave their own link line out, so a visitor sees one.
bool FooterLinks(const PageFrame& frame, std::string_view page);

/// The board's name as the pages write it: "File areas" when none is given.
std::string BoardTitle(std::string_view board_title);

/// The publisher's own style, in the head of every board page after the
/// template's lines: the class that hides a text but for screen readers
/// ("visually-hidden"), right-aligned cells ("right"), the sort buttons of
/// the headings, and below 600 px every table of the page (the index's
/// and those in "archives") folded into one block per row, each cell named
/// by its column's heading, so that no page is wider than a phone.
std::vector<std::string> BoardPageStyle();

/// The lines of a board page up to its own content: the template's head
/// lines, the viewport line (unless they have one), the icon line, the
/// publisher's style,
/// the generator mark, the date, `head_lines`, the title, the body line,
/// the heading and the update line.
void AppendBoardPageHead(std::string& page, const PageFrame& frame,
                         const runlog::DateParts& date, std::string_view title,
                         const std::vector<std::string>& head_lines);

/// The lines of a board page after its content: include.cfg and the
/// created-by line.
void AppendBoardPageFoot(std::string& page, const PageFrame& frame);

/// Orders new files newest first, then by area in the order given, then in
/// listing order.
void SortNewestFirst(std::vector<NewRow>& rows);

}  // namespace publisher
