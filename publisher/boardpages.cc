// The board's own pages: index.htm and new.htm.
#include "publisher/boardpages.h"

#include <algorithm>

#include "pagegen/names.h"
#include "pagegen/pageframe.h"
#include "pagegen/title.h"

namespace publisher {

namespace {

constexpr std::string_view kEnd = "\r\n";

// Nothing is escaped here, so callers hand over finished HTML.
void Line(std::string& page, std::string_view text) {
  page.append(text);
  page.append(kEnd);
}

// The page up to the start of its table: as an area page's, with the
// generator mark in the head.
void WriteHead(std::string& page, const PageFrame& frame,
               const runlog::DateParts& date, std::string_view title,
               std::string_view subtitle) {
  // The title goes as it is into an attribute, the title element and the heading. It must
  // therefore already be HTML, with its quotes escaped.
  Line(page,
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  Line(page, "<html lang=\"en\">");
  Line(page, "<head>");
  for (const std::string& line : frame.head_lines) Line(page, line);
  // MakeIndex looks for this exact text to tell a page the publisher made from the board's own. If
  // it were changed, index pages already live would count as the board's own and no longer be
  // replaced.
  Line(page, kGeneratorMeta);
  Line(page, pagegen::DateModifiedLine(date));
  Line(page,
       "<meta name=\"description\" content=\"" + std::string(title) + "\">");
  Line(page, "<title>" + std::string(title) + "</title>");
  Line(page, "</head>");
  Line(page, "");
  Line(page, frame.body_line);
  Line(page, "<h1>" + std::string(title) + "</h1>");
  Line(page, pagegen::UpdateLine(date));
  Line(page, "<p class=\"center\">" + std::string(subtitle) + "</p>");
}

// Closes the body that frame.body_line opened in WriteHead, after the footer lines and the line
// that tells what made the page.
void WriteFoot(std::string& page, const PageFrame& frame) {
  for (const std::string& line : frame.footer_lines) Line(page, line);
  Line(page, pagegen::CreatedByLine());
  Line(page, "</body>");
  Line(page, "</html>");
}

std::string BoardTitle(std::string_view board_title) {
  // Written as area titles are: an entity typed by hand is kept.
  return board_title.empty() ? std::string("File areas")
                             : pagegen::TitleHtml(board_title);
}

}  // namespace

std::string IndexPage(const PageFrame& frame, std::string_view board_title,
                      const runlog::DateParts& date,
                      const std::vector<IndexRow>& rows, int new_days,
                      std::size_t new_count) {
  std::string page;
  const std::string title = BoardTitle(board_title);
  // The link is a bare name, so index.htm and new.htm have to lie in the same folder.
  WriteHead(page, frame, date, title,
            "<a href=\"new.htm\">New files of the last " +
                std::to_string(new_days) +
                " days</a>: " + std::to_string(new_count));
  Line(page, "<div id=\"archives\">");
  Line(page,
       "<table border=\"1\" cellpadding=\"5\" summary=\"File areas with "
       "number, title, files, total size, newest file and page date\">");
  Line(page,
       "<tr><th>Area</th><th>Title</th><th>Files</th><th>Bytes</th>"
       "<th>Newest</th><th>Page made</th></tr>");
  for (const IndexRow& row : rows) {
    std::string text = "<tr><td>" + row.number + "</td><td>";
    // Without a page name the title stands as plain text. The page name is a raw file name and is
    // escaped for the attribute, while title and newest arrive as HTML and would be escaped twice
    // if treated the same way.
    if (row.page.empty()) {
      text += row.title;
    } else {
      text += "<a href=\"";
      pagegen::AppendEscapedHtml(text, row.page);
      text += "\">" + row.title + "</a>";
    }
    // Unread listings get blank cells rather than 0, which would claim that the area is empty.
    text += "</td><td>" + (row.summed ? std::to_string(row.files) : "") +
            "</td><td>" + (row.summed ? std::to_string(row.total_size) : "") +
            "</td><td>";
    text += row.newest;
    text += "</td><td>" + row.made + "</td></tr>";
    Line(page, text);
  }
  Line(page, "</table>");
  Line(page, "</div>");
  WriteFoot(page, frame);
  return page;
}

std::string NewFilesPage(const PageFrame& frame, std::string_view board_title,
                         const runlog::DateParts& date,
                         const std::vector<NewRow>& rows, int new_days,
                         bool link_index) {
  std::string page;
  const std::string title = BoardTitle(board_title) + ": new files";
  std::string subtitle = std::to_string(rows.size()) + " files of the last " +
                         std::to_string(new_days) + " days, newest first";
  // The link is left out when no index is live, as it would lead nowhere.
  if (link_index) subtitle += " &middot; <a href=\"index.htm\">all areas</a>";
  WriteHead(page, frame, date, title, subtitle);
  Line(page, "<div id=\"archives\">");
  Line(page,
       "<table border=\"1\" cellpadding=\"5\" summary=\"New files with name, "
       "size, date, description and area\">");
  Line(page,
       "<tr><th>Name</th><th>Size</th><th>Date</th><th>Description</th>"
       "<th>Area</th></tr>");
  for (const NewRow& row : rows) {
    // The cells text has to end with the description cell still open, because the text added next
    // closes that cell without opening it. row.file must not be null here.
    std::string text = "<tr>" + row.file->cells;
    text += "<pre>" + row.file->description + "</pre></td><td><a href=\"";
    pagegen::AppendEscapedHtml(text, row.area_page);
    text += "\">" + row.area_title + "</a></td></tr>";
    Line(page, text);
  }
  Line(page, "</table>");
  Line(page, "</div>");
  WriteFoot(page, frame);
  return page;
}

void SortNewestFirst(std::vector<NewRow>& rows) {
  // The sort must be stable: files of the same day keep the order in which they were added, by
  // area and then by place in the listing. Comparing with > puts day 19800 before day 19799.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const NewRow& a, const NewRow& b) {
                     return a.file->date.days > b.file->date.days;
                   });
}

}  // namespace publisher
