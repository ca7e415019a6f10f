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
#include "publisher/listing.h"

namespace publisher {

/// Marks a page as made by the publisher: an index.htm without it is the
/// board's own and is never replaced.
inline constexpr std::string_view kGeneratorMeta =
    "<meta name=\"generator\" content=\"quilldex-publish\">";

/// The frame every board page shares: the template's head lines and body
/// line (with the board's background put in as on the area pages) and the
/// lines of include.cfg.
struct PageFrame {
  std::vector<std::string> head_lines;
  std::string body_line;
  std::vector<std::string> footer_lines;
};

/// One row of the index.
struct IndexRow {
  std::string number;  // "3"
  std::string title;   // line 2 of n.dat as HTML, as its page has it
  std::string page;    // "3.htm"
  std::uint64_t files = 0;
  std::uint64_t total_size = 0;
  std::string newest;  // the newest file's date as HTML, as its page has it
  std::string made;    // "YYYY-MM-DD HH:MM", or "" when there is no page
  bool summed = true;  // false: its listing was not read (a bad area file),
                       // so its files are not counted
};

/// One row of the new-files page.
struct NewRow {
  std::string area_page;
  std::string area_title;  // as HTML, as its page has it
  const NewFile* file = nullptr;
};

/// The whole index page.
std::string IndexPage(const PageFrame& frame, std::string_view board_title,
                      const runlog::DateParts& date,
                      const std::vector<IndexRow>& rows, int new_days,
                      std::size_t new_count);

/// The whole new-files page, rows in the order given (newest first).
std::string NewFilesPage(const PageFrame& frame, std::string_view board_title,
                         const runlog::DateParts& date,
                         const std::vector<NewRow>& rows, int new_days,
                         bool link_index);

/// Orders new files newest first, then by area in the order given, then in
/// listing order.
void SortNewestFirst(std::vector<NewRow>& rows);

}  // namespace publisher
