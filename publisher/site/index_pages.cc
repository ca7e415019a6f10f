// The board's own pages: index.htm and new.htm.
#include "publisher/site/index_pages.h"

#include <algorithm>

#include "pagegen/names.h"
#include "pagegen/pageframe.h"
#include "pagegen/title.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

constexpr std::string_view kEnd = "\r\n";

void Line(std::string& page, std::string_view text) {
  page.append(text);
  page.append(kEnd);
}

// The search box of the index and new-files pages.
void WriteSearchBox(std::string& page) {
  Line(page,
       "<form action=\"search.htm\" method=\"get\" accept-charset=\"UTF-8\">");
  Line(page,
       "<p class=\"center\"><input type=\"text\" name=\"q\" size=\"30\" "
       "title=\"Words of a file's name or description\"> <input "
       "type=\"submit\" value=\"Search every area\"></p>");
  Line(page, "</form>");
}

std::vector<std::string> FeedHeadLines(const SiteLinks& links) {
  if (!links.feed) return {};
  return {
      "<link rel=\"alternate\" type=\"application/atom+xml\" "
      "title=\"New files\" href=\"new.xml\">"};
}

std::string SizeCell(std::uint64_t bytes) {
  return "<td title=\"" + std::to_string(bytes) + " bytes\">" +
         HumanSize(bytes) + "</td>";
}

std::string DateText(long days) { return days > 0 ? IsoDate(days) : ""; }

std::string IndexRowLine(const IndexRow& row) {
  std::string text = "<tr><td>" + row.number + "</td><td>";
  if (row.page.empty()) {
    text += row.title;
  } else {
    text += "<a href=\"";
    pagegen::AppendEscapedHtml(text, row.page);
    text += "\">" + row.title + "</a>";
  }
  // An area whose listing was not read shows no counts of it.
  if (!row.summed)
    return text + "</td><td></td><td></td><td></td><td>" + row.made +
           "</td></tr>";
  return text + "</td><td>" + std::to_string(row.files) + "</td>" +
         SizeCell(row.total_size) + "<td>" + DateText(row.newest) +
         "</td><td>" + row.made + "</td></tr>";
}

// The board's totals, in the columns of the areas' rows.
std::string TotalsLine(const std::vector<IndexRow>& rows) {
  std::uint64_t files = 0, bytes = 0;
  long newest = 0;
  for (const IndexRow& row : rows) {
    files += row.files;
    bytes += row.total_size;
    newest = std::max(newest, row.newest);
  }
  return "<tr><td></td><td>All " + std::to_string(rows.size()) +
         (rows.size() == 1 ? " area" : " areas") + "</td><td>" +
         std::to_string(files) + "</td>" + SizeCell(bytes) + "<td>" +
         DateText(newest) + "</td><td></td></tr>";
}

std::string Files(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " file" : " files");
}

}  // namespace

std::string BoardTitle(std::string_view board_title) {
  // Written as area titles are: an entity typed by hand is kept.
  return board_title.empty() ? std::string("File areas")
                             : pagegen::TitleHtml(board_title);
}

void AppendBoardPageHead(std::string& page, const PageFrame& frame,
                         const runlog::DateParts& date, std::string_view title,
                         const std::vector<std::string>& head_lines) {
  Line(page,
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  Line(page, "<html lang=\"en\">");
  Line(page, "<head>");
  for (const std::string& line : frame.head_lines) Line(page, line);
  Line(page, kGeneratorMeta);
  Line(page, pagegen::DateModifiedLine(date));
  for (const std::string& line : head_lines) Line(page, line);
  Line(page,
       "<meta name=\"description\" content=\"" + std::string(title) + "\">");
  Line(page, "<title>" + std::string(title) + "</title>");
  Line(page, "</head>");
  Line(page, "");
  Line(page, frame.body_line);
  Line(page, "<h1>" + std::string(title) + "</h1>");
  Line(page, pagegen::UpdateLine(date));
}

void AppendBoardPageFoot(std::string& page, const PageFrame& frame) {
  for (const std::string& line : frame.footer_lines) Line(page, line);
  Line(page, pagegen::CreatedByLine());
  Line(page, "</body>");
  Line(page, "</html>");
}

std::string NewFilesText(const NewWindow& window, std::size_t count) {
  std::string text = Files(count) + " dated " + IsoDate(window.FirstDay()) +
                     " or later (" + std::to_string(window.days) +
                     " days up to ";
  switch (window.mode) {
    case NewSinceMode::kToday:
      text += "today, " + IsoDate(window.end_day);
      break;
    case NewSinceMode::kNewest:
      text += IsoDate(window.end_day) + ", the newest file's date";
      break;
    case NewSinceMode::kDate:
      text += IsoDate(window.end_day);
      break;
  }
  return text + ")";
}

std::string IndexPage(const PageFrame& frame, std::string_view board_title,
                      const runlog::DateParts& date,
                      const std::vector<IndexRow>& rows,
                      const NewWindow& window, std::size_t new_count,
                      const SiteLinks& links) {
  std::string page;
  AppendBoardPageHead(page, frame, date, BoardTitle(board_title),
                      FeedHeadLines(links));
  Line(page, "<p class=\"center\"><a href=\"new.htm\">New files</a>: " +
                 NewFilesText(window, new_count) + "</p>");
  if (links.search) WriteSearchBox(page);
  Line(page,
       "<table id=\"area-index\" border=\"1\" cellpadding=\"5\" "
       "summary=\"File areas with number, title, files, total size, newest "
       "file and page date, the board's totals last\">");
  Line(page, "<thead>");
  Line(page,
       "<tr><th>Area</th><th>Title</th><th>Files</th><th>Size</th>"
       "<th>Newest</th><th>Page made</th></tr>");
  Line(page, "</thead>");
  // A table body needs a row: with no area the totals row is the body.
  if (!rows.empty()) {
    Line(page, "<tfoot>");
    Line(page, TotalsLine(rows));
    Line(page, "</tfoot>");
  }
  Line(page, "<tbody>");
  for (const IndexRow& row : rows) Line(page, IndexRowLine(row));
  if (rows.empty()) Line(page, TotalsLine(rows));
  Line(page, "</tbody>");
  Line(page, "</table>");
  AppendBoardPageFoot(page, frame);
  return page;
}

std::string NewFilesPage(const PageFrame& frame, std::string_view board_title,
                         const runlog::DateParts& date,
                         const std::vector<NewRow>& rows,
                         const NewWindow& window, bool link_index,
                         const SiteLinks& links) {
  std::string page;
  const std::string title = BoardTitle(board_title) + ": new files";
  AppendBoardPageHead(page, frame, date, title, FeedHeadLines(links));
  std::string subtitle = NewFilesText(window, rows.size()) + ", newest first";
  if (link_index) subtitle += " &middot; <a href=\"index.htm\">all areas</a>";
  Line(page, "<p class=\"center\">" + subtitle + "</p>");
  if (links.search) WriteSearchBox(page);
  Line(page, "<div id=\"archives\">");
  Line(page,
       "<table border=\"1\" cellpadding=\"5\" summary=\"New files with name, "
       "size, date, description and area\">");
  Line(page,
       "<tr><th>Name</th><th>Size</th><th>Date</th><th>Description</th>"
       "<th>Area</th></tr>");
  for (const NewRow& row : rows) {
    std::string text = "<tr>" + row.file->cells;
    text += "<pre>" + row.file->description + "</pre></td><td><a href=\"";
    pagegen::AppendEscapedHtml(text, row.area_page);
    text += "\">" + row.area_title + "</a></td></tr>";
    Line(page, text);
  }
  Line(page, "</table>");
  Line(page, "</div>");
  AppendBoardPageFoot(page, frame);
  return page;
}

void SortNewestFirst(std::vector<NewRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const NewRow& a, const NewRow& b) {
                     return a.file->date.days > b.file->date.days;
                   });
}

}  // namespace publisher
