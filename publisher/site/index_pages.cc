// The board's own pages: index.htm and new.htm.
#include "publisher/site/index_pages.h"

#include <algorithm>

#include "pagegen/names.h"
#include "pagegen/pageframe.h"
#include "pagegen/pagenav.h"
#include "pagegen/title.h"
#include "publisher/site/sort_js.h"
#include "publisher/site/table_columns.h"
#include "publisher/site/text_forms.h"

namespace publisher {

namespace {

// IndexParts adds the length of this line end to each row it measures, so a change here carries
// over into its page sizes.
constexpr std::string_view kEnd = "\r\n";

// The text goes in as it stands. Whatever needs escaping for HTML has to be escaped before it gets
// here.
void Line(std::string& page, std::string_view text) {
  page.append(text);
  page.append(kEnd);
}

// The search box of the index and new-files pages.
void WriteSearchBox(std::string& page) {
  Line(page,
       "<form action=\"search.htm\" method=\"get\" accept-charset=\"UTF-8\">");
  Line(page,
       "<p class=\"center\"><label for=\"q\" class=\"visually-hidden\">"
       "Words of a file's name or description</label><input type=\"text\" "
       "id=\"q\" name=\"q\" size=\"30\" title=\"Words of a file's name or "
       "description\"> <input type=\"submit\" value=\"Search every "
       "area\"></p>");
  Line(page, "</form>");
}

// Without a feed the list is empty, so the head gets no link to a new.xml that this run does not
// make. Both kinds of page pass the result to AppendBoardPageHead as their extra head lines.
std::vector<std::string> FeedHeadLines(const SiteLinks& links) {
  if (!links.feed) return {};
  return {
      "<link rel=\"alternate\" type=\"application/atom+xml\" "
      "title=\"New files\" href=\"new.xml\">"};
}

// Day 0 stands for no date in IndexRow::newest. Without this test an area with no files would show
// 1970-01-01.
std::string DateText(long days) { return days > 0 ? IsoDate(days) : ""; }

// The index's cells. An area whose listing was not read shows no counts of
// it.
Cell AreaNumberCell(const IndexRow& row) { return {row.number, ""}; }

// The title is already HTML and is not escaped again, which would spoil its entities. The page is
// a bare file name, so it is escaped for the attribute. A row without a page, such as the totals
// row, shows its title unlinked.
Cell AreaTitleCell(const IndexRow& row) {
  if (row.page.empty()) return {row.title, ""};
  std::string text = "<a href=\"";
  pagegen::AppendEscapedHtml(text, row.page);
  return {text + "\">" + row.title + "</a>", ""};
}

// An unread area gets an empty cell rather than a 0, which would read as an area known to hold no
// files.
Cell FilesCell(const IndexRow& row) {
  if (!row.summed) return {};
  if (row.files_page.empty()) return {std::to_string(row.files), ""};
  std::string text = "<a href=\"";
  pagegen::AppendEscapedHtml(text, row.files_page);
  return {text + "\">" + std::to_string(row.files) + "</a>",
          "the files on the board, a page each"};
}

Cell SizeCell(const IndexRow& row) {
  if (!row.summed) return {};
  return {HumanSize(row.total_size), std::to_string(row.total_size) + " bytes"};
}

// The cell is empty in two cases: the listing was not read, or it was read and has no newest date.
Cell NewestCell(const IndexRow& row) {
  return {row.summed ? DateText(row.newest) : "", ""};
}

Cell MadeCell(const IndexRow& row) { return {row.made, ""}; }

// The index's columns, left to right.
constexpr Column<IndexRow> kIndexColumns[] = {
    {"Area", "area", Align::kRight, "number", AreaNumberCell},
    {"Title", "title", Align::kLeft, "title", AreaTitleCell},
    {"Files", "files", Align::kRight, "files", FilesCell},
    {"Size", "size", Align::kRight, "total size", SizeCell},
    {"Newest", "newest", Align::kLeft, "newest file", NewestCell},
    {"Page made", "made", Align::kLeft, "page date", MadeCell},
};

// The new-files page's cells: the area page's own for the name; the size
// and the date in the index's forms (the size as people read it with its
// bytes in the title, the ISO date), whatever the area page writes.
Cell NameCell(const NewRow& row) {
  // The file pointer is used unchecked here and in the next three cell functions, so a row must
  // have its file set, and that file must outlive the rows. The name is HTML already; only the
  // page address is escaped.
  if (row.file->file_page.empty()) return {row.file->name_html, ""};
  std::string text = row.file->name_html + " <a href=\"";
  pagegen::AppendEscapedHtml(text, row.file->file_page);
  return {text + "\">(contents)</a>", ""};
}
Cell FileSizeCell(const NewRow& row) {
  return {HumanSize(row.file->size), std::to_string(row.file->size) + " bytes"};
}
Cell FileDateCell(const NewRow& row) {
  return {IsoDate(row.file->date.days), ""};
}

// The pre element keeps the line breaks and spacing of the description, which is put in without
// escaping and so has to be HTML by now.
Cell DescriptionCell(const NewRow& row) {
  return {"<pre>" + row.file->description + "</pre>", ""};
}

Cell AreaCell(const NewRow& row) {
  std::string text = "<a href=\"";
  pagegen::AppendEscapedHtml(text, row.area_page);
  return {text + "\">" + row.area_title + "</a>", ""};
}

// The new-files page's columns, left to right.
constexpr Column<NewRow> kNewFileColumns[] = {
    {"Name", "name", Align::kLeft, "name", NameCell},
    {"Size", "size", Align::kRight, "size", FileSizeCell},
    {"Date", "date", Align::kLeft, "date", FileDateCell},
    {"Description", "description", Align::kLeft, "description",
     DescriptionCell},
    {"Area", "area", Align::kLeft, "area", AreaCell},
};

// The board's totals, in the columns of the areas' rows: a row of no area
// and no page.
std::string TotalsLine(const std::vector<IndexRow>& rows) {
  // The fields not named here keep their defaults: the sums start at 0, and summed stays true,
  // without which the cells for files, size and newest date would come out empty.
  IndexRow totals{.number = "",
                  .title = "All " + std::to_string(rows.size()) +
                           (rows.size() == 1 ? " area" : " areas"),
                  .page = "",
                  .made = ""};
  for (const IndexRow& row : rows) {
    totals.files += row.files;
    totals.total_size += row.total_size;
    totals.newest = std::max(totals.newest, row.newest);
  }
  // Using the same columns as the area rows keeps each total under its own heading, even when a
  // column is added or moved.
  return TableRow<IndexRow>(kIndexColumns, totals);
}

std::string Files(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " file" : " files");
}

// True when a template head line is a viewport meta line: it names a
// viewport (letter case ignored).
bool IsViewportLine(std::string_view line) {
  // Only A to Z are folded, so the result does not depend on the locale. Both words must stand on
  // the same line for it to count.
  std::string lower(line);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower.find("<meta") != std::string::npos &&
         lower.find("viewport") != std::string::npos;
}

// The lines of a text written here as a raw string, its first line end
// left out.
std::vector<std::string> TextLines(std::string_view text) {
  // A raw string that opens with a line break would otherwise give an empty first line.
  if (text.starts_with("\n")) text.remove_prefix(1);
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // For a last line without a line end, find gives npos and substr takes all that is left. The
    // loop must stop there: npos + 1 wraps to 0, so nothing would be removed and the loop would
    // never finish. A text that does end in a line end gives no empty last line: "\na\nb\n"
    // becomes "a" and "b".
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The script is split and written line by line so that its bare LF line ends become CR LF like the
// rest of the page.
void AppendScript(std::string& page, std::string_view script) {
  Line(page, "<script type=\"text/javascript\">");
  for (const std::string& line : TextLines(script)) Line(page, line);
  Line(page, "</script>");
}

}  // namespace

std::vector<std::string> BoardPageStyle() {
  // Below about 600 px a row is a block of its cells, each named by its
  // heading, and the headings a line of sort buttons: no table is wider
  // than the screen. A row's block out of sight is skipped until it comes
  // near (content-visibility), so that a phone lays out a screen of a long
  // table, not all of it; its height is guessed above what a row takes,
  // so that no skipped row overlaps the next.
  static constexpr std::string_view kRules = R"css(
<style type="text/css">
.visually-hidden { position: absolute; width: 1px; height: 1px; margin: -1px; padding: 0; border: 0; overflow: hidden; clip: rect(0 0 0 0); white-space: nowrap; }
td.right { text-align: right; }
th button { margin: 0; padding: 0; border: 0; background: transparent; color: inherit; font: inherit; letter-spacing: inherit; text-align: inherit; cursor: pointer; }
th[aria-sort="ascending"] button:after { content: " \25B2"; }
th[aria-sort="descending"] button:after { content: " \25BC"; }
@media (max-width: 600px) {
#area-index, #area-index thead, #area-index tbody, #area-index tfoot, #area-index tr, #area-index td, #archives table, #archives tbody, #archives tr, #archives td { display: block; width: auto; }
#area-index th, #archives th { display: inline-block; width: auto; }
#area-index tr, #archives tr { padding: 0.3em 0; }
#area-index td, #archives td { border: 0; white-space: normal; }
#area-index tr td.right, #archives tr td.right { text-align: left; }
#area-index td:empty, #archives td:empty { display: none; }
#archives pre { white-space: pre-wrap; word-wrap: break-word; }
#area-index tbody tr { content-visibility: auto; contain-intrinsic-height: auto 12em; }
#archives tr { content-visibility: auto; contain-intrinsic-height: auto 24em; }
form input { max-width: 100%; box-sizing: border-box; }
)css";
  // The rules above leave the max-width block open. The label rules of both tables are appended
  // inside it, and only then is it closed, so they apply to narrow screens alone. A rule meant for
  // every width belongs above the @media line.
  std::vector<std::string> style = TextLines(kRules);
  // The two selectors must match the ids that IndexPage and NewFilesPage write around their
  // tables.
  AppendFoldedLabelRules<IndexRow>(style, "#area-index", kIndexColumns);
  AppendFoldedLabelRules<NewRow>(style, "#archives", kNewFileColumns);
  style.emplace_back("}");
  style.emplace_back("</style>");
  return style;
}

// Both sides are brought to one form, lower case without quotes, and then compared as plain text.
// For "index.htm" the text sought is href=index.htm, and a footer line with HREF="Index.htm">
// turns into href=index.htm> and matches.
bool FooterLinks(const PageFrame& frame, std::string_view page) {
  std::string wanted = "href=";
  wanted += page;
  for (char& c : wanted) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const std::string& line : frame.footer_lines) {
    std::string lower;
    // The quotes left out, so that a quoted value reads as a bare one.
    for (char c : line) {
      if (c == '"' || c == '\'') continue;
      lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (std::size_t at = lower.find(wanted); at != std::string::npos;
         at = lower.find(wanted, at + 1)) {
      // The value must end right after the name, so href=index.html does not count as a link to
      // index.htm. A failed match only moves the search on, as a later link in the same line may
      // still fit.
      const std::size_t end = at + wanted.size();
      if (end == lower.size() || lower[end] == ' ' || lower[end] == '>' ||
          lower[end] == '\t') {
        return true;
      }
    }
  }
  return false;
}

// The result is HTML, ready to be written into a page; escaping it again would damage its
// entities.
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
  // With no head lines at all none_of is true, so the viewport line is written then too.
  if (std::none_of(frame.head_lines.begin(), frame.head_lines.end(),
                   IsViewportLine)) {
    Line(page, kViewportMeta);
  }
  if (!frame.icon_line.empty()) Line(page, frame.icon_line);
  // The style follows the template's lines because, between CSS rules of equal weight, the later
  // one wins.
  for (const std::string& line : BoardPageStyle()) Line(page, line);
  // IsOwnIndex in make_site.cc looks for exactly this text in the live index.htm. Without it the
  // next run would take the page for the board's own and stop renewing it.
  Line(page, kGeneratorMeta);
  Line(page, pagegen::DateModifiedLine(date));
  for (const std::string& line : head_lines) Line(page, line);
  // The title is written unescaped in three places: this attribute, the title element and the
  // heading. It must therefore be HTML that also fits between double quotes.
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

// Both end days count: with 30 days up to 1995-06-18 the first day is 1995-05-19, which makes 31
// dates in all.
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

std::vector<IndexPart> IndexParts(const std::vector<IndexRow>& rows,
                                  std::size_t areas_per_page) {
  // The list starts with one part, so an index without areas still gets a page. Its count is set
  // to 0 because the default stands for all rows.
  std::vector<IndexPart> parts(1);
  parts.back().count = 0;
  std::size_t bytes = 0;
  for (const IndexRow& row : rows) {
    // The row is rendered here just to learn its length; IndexPage renders it again when it writes
    // the page.
    const std::size_t size =
        TableRow<IndexRow>(kIndexColumns, row).size() + kEnd.size();
    IndexPart& part = parts.back();
    // The test for a count above 0 lets a row that is over the byte limit by itself have a page,
    // instead of leaving an empty page before it. With 50 areas per page, 120 short rows give
    // parts of 50, 50 and 20 rows starting at 0, 50 and 100.
    if (part.count > 0 &&
        ((areas_per_page != 0 && part.count == areas_per_page) ||
         bytes + size > kIndexPageRowBytes)) {
      // Adding a part may move the list in memory and leave the reference above dangling, so the
      // code below goes through parts.back() again.
      parts.push_back({part.first + part.count, 0, 0, 0});
      bytes = 0;
    }
    ++parts.back().count;
    bytes += size;
  }
  // The number of pages is known only once all rows are placed, so the numbering is a pass of its
  // own.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i].page = i + 1;
    parts[i].pages = parts.size();
  }
  return parts;
}

std::string IndexPage(const PageFrame& frame, std::string_view board_title,
                      const runlog::DateParts& date,
                      const std::vector<IndexRow>& rows,
                      const NewWindow& window, std::size_t new_count,
                      const SiteLinks& links, const IndexPart& part) {
  const std::vector<std::string> page_links =
      part.pages > 1
          ? pagegen::PageNavigationLines("index.htm", part.page, part.pages)
          : std::vector<std::string>{};
  // The start is held to the number of rows and the count to what is left after it. Adding first
  // and count directly could overflow, as the default count is the largest size_t. For 120 rows, a
  // part from 100 with a count of 50 ends at 120.
  const std::size_t first = std::min(part.first, rows.size());
  const std::size_t end = first + std::min(part.count, rows.size() - first);
  std::string page;
  AppendBoardPageHead(page, frame, date, BoardTitle(board_title),
                      FeedHeadLines(links));
  Line(page, "<p class=\"center\"><a href=\"new.htm\">New files</a>: " +
                 NewFilesText(window, new_count) + "</p>");
  if (links.search) WriteSearchBox(page);
  for (const std::string& line : page_links) Line(page, line);
  Line(page,
       "<table id=\"area-index\" border=\"1\" cellpadding=\"5\" "
       "summary=\"" +
           SummaryOf<IndexRow>("File areas", kIndexColumns) +
           ", the board's totals last\">");
  Line(page, "<thead>");
  Line(page, HeadingRow<IndexRow>(kIndexColumns));
  Line(page, "</thead>");
  // A table body needs a row: with no area the totals row is the body.
  if (!rows.empty() && part.page == 1) {
    // HTML 4.01 wants the tfoot before the tbody; browsers still draw it at the bottom of the
    // table. The totals are taken from all rows, not just those of this part.
    Line(page, "<tfoot>");
    Line(page, TotalsLine(rows));
    Line(page, "</tfoot>");
  }
  Line(page, "<tbody>");
  for (std::size_t i = first; i < end; ++i) {
    Line(page, TableRow<IndexRow>(kIndexColumns, rows[i]));
  }
  if (rows.empty()) Line(page, TotalsLine(rows));
  Line(page, "</tbody>");
  Line(page, "</table>");
  for (const std::string& line : page_links) Line(page, line);
  // The script stands after the table, so the table is already in the document when it runs.
  AppendScript(page, kSortScript);
  AppendBoardPageFoot(page, frame);
  return page;
}

std::vector<IndexPart> NewFilesParts(std::size_t count, std::size_t per_page) {
  // The division rounds up: 250 files at 100 a page give (250 + 99) / 100 = 3 pages, of 100, 100
  // and 50 rows. A limit of 0, or no files, gives one page. Unlike IndexParts, this sets no limit
  // in bytes.
  const std::size_t pages =
      per_page == 0 || count == 0 ? 1 : (count + per_page - 1) / per_page;
  std::vector<IndexPart> parts;
  for (std::size_t i = 0; i < pages; ++i) {
    const std::size_t first = per_page == 0 ? 0 : i * per_page;
    parts.push_back({first,
                     per_page == 0 ? count : std::min(per_page, count - first),
                     i + 1, pages});
  }
  return parts;
}

std::string NewFilesPage(const PageFrame& frame, std::string_view board_title,
                         const runlog::DateParts& date,
                         const std::vector<NewRow>& rows,
                         const NewWindow& window, bool link_index,
                         const SiteLinks& links, const IndexPart& part) {
  const std::vector<std::string> page_links =
      part.pages > 1
          ? pagegen::PageNavigationLines("new.htm", part.page, part.pages)
          : std::vector<std::string>{};
  const std::size_t first = std::min(part.first, rows.size());
  const std::size_t end = first + std::min(part.count, rows.size() - first);
  std::string page;
  const std::string title = BoardTitle(board_title) + ": new files";
  AppendBoardPageHead(page, frame, date, title, FeedHeadLines(links));
  std::string subtitle = NewFilesText(window, rows.size()) + ", newest first";
  // MakePages passes false when no index.htm is live, so that the page does not link to one that
  // is not there.
  if (link_index) subtitle += " &middot; <a href=\"index.htm\">all areas</a>";
  Line(page, "<p class=\"center\">" + subtitle + "</p>");
  if (links.search) WriteSearchBox(page);
  for (const std::string& line : page_links) Line(page, line);
  // The style's #archives rules apply through this id. The table has no tbody tag, but an HTML
  // parser adds one, so the rule for #archives tbody still finds it.
  Line(page, "<div id=\"archives\">");
  Line(page, "<table border=\"1\" cellpadding=\"5\" summary=\"" +
                 SummaryOf<NewRow>("New files", kNewFileColumns) + "\">");
  Line(page, HeadingRow<NewRow>(kNewFileColumns));
  for (std::size_t i = first; i < end; ++i) {
    Line(page, TableRow<NewRow>(kNewFileColumns, rows[i]));
  }
  Line(page, "</table>");
  Line(page, "</div>");
  for (const std::string& line : page_links) Line(page, line);
  AppendScript(page, kSortScript);
  AppendBoardPageFoot(page, frame);
  return page;
}

// CollectRows adds the rows area by area in listing order, and the stable sort keeps that order
// among files of the same day, where std::sort could mix them. CollectRows sorts the feed entries
// by the same comparison, so page and feed list the files alike.
void SortNewestFirst(std::vector<NewRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const NewRow& a, const NewRow& b) {
                     return a.file->date.days > b.file->date.days;
                   });
}

}  // namespace publisher
