// The board's own pages line by line: the frame of quilldex.cfg and
// include.cfg around the index rows and the new-file rows.
#include "publisher/site/index_pages.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "pagegen/pageframe.h"
#include "pagegen/pagenav.h"
#include "publisher/site/sort_js.h"
#include "tests/support/lines.h"

namespace publisher {
namespace {

// Builds the expected pages from shared pieces (Head, SortScript and Foot, put together by Join)
// and compares them line by line with what IndexPage and NewFilesPage return. Where one detail
// matters, a test searches the page for a fragment instead. The remaining tests cover how rows are
// split into pages, the wording of the new-file count and the order of the new files. The frame,
// date and window here are shared, and their values are written out again in the expected lines,
// so a change to one of them has to be made there too.
const PageFrame kFrame = {{"<link rel=\"stylesheet\" href=\"board.css\">"},
                          "<body background=\"paper.gif\">",
                          {"<hr>", "<p>Lantern Cove</p>"}};
// Head spells this date in two forms, "2026-12-04" in the metadata and "04th 12 2026" in the
// visible line. Both must change with it.
const runlog::DateParts kDate = runlog::MakeDateParts(2026, 12, 4);

// The page's lines from the first table row on are checked by the tests of
// each page; the head is the same for both.
std::vector<std::string> Head(const std::string& title,
                              const std::string& subtitle) {
  // The order is part of the check: the template's own head lines come straight after <head>, then
  // the viewport line, then the style.
  std::vector<std::string> lines = {
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
      "<html lang=\"en\">", "<head>",
      "<link rel=\"stylesheet\" href=\"board.css\">",
      std::string(kViewportMeta)};
  // The style is taken from the code under test, so these tests fix its place in the page but not
  // its contents. A change of style does not break them.
  const std::vector<std::string> style = BoardPageStyle();
  lines.insert(lines.end(), style.begin(), style.end());
  // The title goes in as it is, in the description, the title and the heading, so callers pass it
  // already escaped. The subtitle may hold links for the same reason.
  lines.insert(lines.end(),
               {"<meta name=\"generator\" content=\"quilldex-publish\">",
                "<meta name=\"DC.Date.modified\" scheme=\"W3CDTF\" "
                "content=\"2026-12-04\">",
                "<meta name=\"description\" content=\"" + title + "\">",
                "<title>" + title + "</title>", "</head>", "",
                "<body background=\"paper.gif\">", "<h1>" + title + "</h1>",
                "<p class=\"center\">last update on 04th 12 2026</p>",
                "<p class=\"center\">" + subtitle + "</p>"});
  return lines;
}

// The sorting script's lines, behind the table.
std::vector<std::string> SortScript() {
  std::vector<std::string> lines = {"<script type=\"text/javascript\">"};
  std::string_view script = kSortScript;
  // Each round takes the text up to the next newline and then drops it together with that newline.
  // The script has to end with a newline, since text after the last one would be missing from the
  // expected page.
  for (std::size_t end; (end = script.find('\n')) != std::string_view::npos;
       script.remove_prefix(end + 1)) {
    lines.emplace_back(script.substr(0, end));
  }
  lines.emplace_back("</script>");
  return lines;
}

// The 30 days up to 2026-12-04.
const NewWindow kWindow = {NewSinceMode::kToday, DaysFromCivil(2026, 12, 4),
                           30};

// The first two lines are the foot of kFrame written out again. The line after them comes from
// pagegen, so its wording is not fixed here.
std::vector<std::string> Foot() {
  return {"<hr>", "<p>Lantern Cove</p>", pagegen::CreatedByLine(), "</body>",
          "</html>"};
}

// Joins exactly three lists. A caller with only two passes {} for the one it does not need.
std::vector<std::string> Join(std::vector<std::string> a,
                              const std::vector<std::string>& b,
                              const std::vector<std::string>& c) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

TEST(IndexPage, OneRowPerAreaInsideTheBoardsFrameAndTheTotalsLast) {
  // Area 2 and area 4 both have no files but are shown differently. Area 2 was counted, so it
  // shows "0" and "0 bytes"; area 4 has summed = false, so its cells stay empty, and having no
  // page it gets no link. The totals row still says "All 4 areas" but adds up only the counted
  // ones: 8 + 2 = 10 files and 1288924 + 900 = 1289824 bytes, with 1996-03-03 as the newest date.
  const std::vector<IndexRow> rows = {
      {.number = "1",
       .title = "Comms &amp; Net",
       .page = "1.htm",
       .files = 8,
       .total_size = 1288924,
       .newest = DaysFromCivil(1995, 6, 18),
       .made = "2026-12-04 11:44"},
      {.number = "2", .title = "Empty", .page = "2.htm", .made = ""},
      {.number = "3",
       .title = "Art",
       .page = "3.htm",
       .files = 2,
       .total_size = 900,
       .newest = DaysFromCivil(1996, 3, 3),
       .made = "2026-12-04 11:45"},
      // A bad area file: no page, and its listing not counted.
      {.number = "4",
       .title = "Lost",
       .page = "",
       .files = 0,
       .made = "",
       .summed = false}};
  // The board's title is passed as plain text and must come out escaped. The titles in the rows
  // are HTML already, so "Comms &amp; Net" must go through unchanged; escaping it again would show
  // "&amp;" to the reader.
  const std::string page =
      IndexPage(kFrame, "R&D <BBS>", kDate, rows, kWindow, 12, {});
  // The window starts 30 days before 2026-12-04, and as November has 30 days that is 2026-11-04.
  // The totals are last on screen, yet their <tfoot> stands before <tbody> in the source, as HTML
  // 4.01 demands.
  EXPECT_EQ(
      page,
      testsupport::CrLfLines(Join(
          Head("R&amp;D &lt;BBS&gt;",
               "<a href=\"new.htm\">New files</a>: 12 files dated 2026-11-04 "
               "or later (30 days up to today, 2026-12-04)"),
          {"<table id=\"area-index\" border=\"1\" cellpadding=\"5\" "
           "summary=\"File areas with number, title, files, total size, newest "
           "file and page date, the board's totals last\">",
           "<thead>",
           "<tr><th scope=\"col\" class=\"area right\">Area</th><th "
           "scope=\"col\" class=\"title\">Title"
           "</th><th scope=\"col\" class=\"files right\">Files</th><th "
           "scope=\"col\" class=\"size right\">"
           "Size</th><th scope=\"col\" class=\"newest\">Newest</th><th "
           "scope=\"col\" class=\"made\">Page "
           "made</th></tr>",
           "</thead>", "<tfoot>",
           "<tr><td class=\"area right\"></td><td class=\"title\">All 4 areas"
           "</td><td class=\"files right\">10</td><td class=\"size right\" "
           "title=\"1289824 bytes\">1.2 MB</td><td class=\"newest\">"
           "1996-03-03</td><td class=\"made\"></td></tr>",
           "</tfoot>", "<tbody>",
           "<tr><td class=\"area right\">1</td><td class=\"title\"><a "
           "href=\"1.htm\">Comms &amp; Net</a></td><td class=\"files right\">"
           "8</td><td class=\"size right\" title=\"1288924 bytes\">1.2 MB</td>"
           "<td class=\"newest\">1995-06-18</td><td class=\"made\">2026-12-04 "
           "11:44</td></tr>",
           "<tr><td class=\"area right\">2</td><td class=\"title\"><a "
           "href=\"2.htm\">Empty</a></td><td class=\"files right\">0</td><td "
           "class=\"size right\" title=\"0 bytes\">0 bytes</td><td "
           "class=\"newest\"></td><td class=\"made\"></td></tr>",
           "<tr><td class=\"area right\">3</td><td class=\"title\"><a "
           "href=\"3.htm\">Art</a></td><td class=\"files right\">2</td><td "
           "class=\"size right\" title=\"900 bytes\">900 bytes</td><td "
           "class=\"newest\">1996-03-03</td><td class=\"made\">2026-12-04 "
           "11:45</td></tr>",
           "<tr><td class=\"area right\">4</td><td class=\"title\">Lost</td>"
           "<td class=\"files right\"></td><td class=\"size right\"></td><td "
           "class=\"newest\"></td><td class=\"made\"></td></tr>",
           "</tbody>", "</table>"},
          Join(SortScript(), {}, Foot()))));
}

TEST(IndexPage, SearchBoxAndFeedOnlyWhenTheyAreMade) {
  const std::vector<IndexRow> rows = {{.number = "1",
                                       .title = "One",
                                       .page = "1.htm",
                                       .files = 1,
                                       .total_size = 1,
                                       .made = ""}};
  // With the last argument empty neither extra is made, and the page must not link to files that
  // do not exist.
  const std::string plain = IndexPage(kFrame, "", kDate, rows, kWindow, 0, {});
  EXPECT_EQ(plain.find("search.htm"), std::string::npos);
  EXPECT_EQ(plain.find("new.xml"), std::string::npos);
  // The first flag is for the search box, the second for the feed. The call with {false, true}
  // further down tells them apart.
  const std::string both =
      IndexPage(kFrame, "", kDate, rows, kWindow, 0, {true, true});
  // The field has a label, hidden but for screen readers.
  EXPECT_NE(both.find("<form action=\"search.htm\" method=\"get\" "
                      "accept-charset=\"UTF-8\">\r\n<p "
                      "class=\"center\"><label for=\"q\" "
                      "class=\"visually-hidden\">Words of a file's name or "
                      "description</label><input type=\"text\" id=\"q\" "
                      "name=\"q\""),
            std::string::npos);
  // The feed is named in the head, before the title.
  const std::size_t feed = both.find(
      "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New "
      "files\" href=\"new.xml\">\r\n");
  // The position is compared in the next check, so the test stops here if the feed line is
  // missing.
  ASSERT_NE(feed, std::string::npos);
  EXPECT_LT(feed, both.find("<title>"));
  // The page of new files obeys the same two flags. It is made here without rows, since only its
  // head and links matter.
  const std::string feed_only =
      NewFilesPage(kFrame, "", kDate, {}, kWindow, false, {false, true});
  EXPECT_NE(feed_only.find("href=\"new.xml\""), std::string::npos);
  EXPECT_EQ(feed_only.find("search.htm"), std::string::npos);
}

TEST(AppendBoardPageHead, TheTemplatesOwnViewportLineIsNotWrittenTwice) {
  // The template writes "Viewport" with a capital and META NAME in capitals, so its line has to be
  // recognised in any letter case.
  const PageFrame own = {
      {"<META NAME=\"Viewport\" content=\"width=500\">"}, "<body>", {}};
  const struct {
    const PageFrame* frame;
    bool ours;
  } kCases[] = {{&kFrame, true}, {&own, false}};
  for (const auto& c : kCases) {
    std::string page;
    AppendBoardPageHead(page, *c.frame, kDate, "T", {});
    std::size_t lines = 0;
    // The search leaves out the first letter so that it counts both "viewport" and "Viewport".
    for (std::size_t at = page.find("iewport"); at != std::string::npos;
         at = page.find("iewport", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, 1u) << page;
    // The count alone does not show whose line was kept. The publisher's own must be there only
    // when the template has none.
    EXPECT_EQ(page.find(kViewportMeta) != std::string::npos, c.ours);
  }
}

TEST(IndexParts, AtMostNAreasAndTheRowBytesAPageHolds) {
  // Seven equal rows: 7 leaves a remainder when divided by 3, which makes the last page shorter.
  std::vector<IndexRow> rows(7, IndexRow{.number = "1",
                                         .title = "One",
                                         .page = "1.htm",
                                         .files = 1,
                                         .total_size = 1,
                                         .made = ""});
  // Turns each part into a plain list of first row, row count, page number and number of pages, so
  // that whole splits can be compared in one check.
  const auto spans = [](const std::vector<IndexPart>& parts) {
    std::vector<std::vector<std::size_t>> out;
    for (const IndexPart& part : parts) {
      out.push_back({part.first, part.count, part.page, part.pages});
    }
    return out;
  };
  using Spans = std::vector<std::vector<std::size_t>>;
  // Seven areas at three a page give 3, 3 and 1. The last part, {6, 1, 3, 3}, starts at row 6
  // (counted from 0), has one row and is page 3 of 3.
  EXPECT_EQ(spans(IndexParts(rows, 3)),
            (Spans{{0, 3, 1, 3}, {3, 3, 2, 3}, {6, 1, 3, 3}}));
  EXPECT_EQ(spans(IndexParts(rows, 7)), (Spans{{0, 7, 1, 1}}));
  // 0 areas a page means no limit by count, so all seven stay together.
  EXPECT_EQ(spans(IndexParts(rows, 0)), (Spans{{0, 7, 1, 1}}));
  // An empty board still gets one page, with no rows, and not an empty list of parts.
  EXPECT_EQ(spans(IndexParts({}, 3)), (Spans{{0, 0, 1, 1}}));
  // Rows of 600,000 bytes: two to a page, whatever the areas per page.
  for (IndexRow& row : rows) row.title = std::string(600000, 'x');
  // Two such rows take about 1.2 million bytes and fit, while a third would make about 1.8 million
  // and starts a new page. The limit lies between the two, so seven rows give 2, 2, 2 and 1. It
  // holds even though the count has no limit here.
  EXPECT_EQ(spans(IndexParts(rows, 0)),
            (Spans{{0, 2, 1, 4}, {2, 2, 2, 4}, {4, 2, 3, 4}, {6, 1, 4, 4}}));
  // The new files by count alone.
  EXPECT_EQ(spans(NewFilesParts(7, 3)),
            (Spans{{0, 3, 1, 3}, {3, 3, 2, 3}, {6, 1, 3, 3}}));
  // Six files at three a page divide evenly and must not leave an empty third page.
  EXPECT_EQ(spans(NewFilesParts(6, 3)), (Spans{{0, 3, 1, 2}, {3, 3, 2, 2}}));
  EXPECT_EQ(spans(NewFilesParts(7, 0)), (Spans{{0, 7, 1, 1}}));
  EXPECT_EQ(spans(NewFilesParts(0, 3)), (Spans{{0, 0, 1, 1}}));
}

TEST(IndexPage, APartShowsItsRowsThePageLinksAndTheTotalsOnTheFirst) {
  std::vector<IndexRow> rows;
  for (int n = 1; n <= 5; ++n) {
    const std::string number = std::to_string(n);
    // Area n has n files, so all five add up to 1 + 2 + 3 + 4 + 5 = 15, while the two on the first
    // page have only 3. The totals check can thus tell the whole board from a single page.
    rows.push_back({.number = number,
                    .title = "Area " + number,
                    .page = number + ".htm",
                    .files = static_cast<std::uint64_t>(n),
                    .total_size = 100,
                    .made = ""});
  }
  // Five areas at two a page are split into 2, 2 and 1, so the second part is a middle page, with
  // neighbours on both sides.
  const std::vector<IndexPart> parts = IndexParts(rows, 2);
  ASSERT_EQ(parts.size(), 3u);
  // Each call gets all the rows and the part to show. The first page needs them all, because its
  // totals cover areas listed on other pages.
  const std::string first =
      IndexPage(kFrame, "", kDate, rows, kWindow, 0, {}, parts[0]);
  const std::string second =
      IndexPage(kFrame, "", kDate, rows, kWindow, 0, {}, parts[1]);
  // The totals of all five areas on the first page alone.
  EXPECT_NE(first.find("All 5 areas</td><td class=\"files right\">15</td>"),
            std::string::npos);
  EXPECT_EQ(second.find("All 5 areas"), std::string::npos);
  EXPECT_NE(first.find("\"1.htm\">Area 1<"), std::string::npos);
  // Area 3 belongs to the second page, so the first must not link to it.
  EXPECT_EQ(first.find("\"3.htm\""), std::string::npos);
  EXPECT_NE(second.find("\"3.htm\">Area 3<"), std::string::npos);
  EXPECT_NE(second.find("\"4.htm\">Area 4<"), std::string::npos);
  EXPECT_EQ(second.find("\"5.htm\">"), std::string::npos);
  // The page lines of the area pages, above and below the table.
  const std::vector<std::string> links =
      pagegen::PageNavigationLines("index.htm", 2, 3);
  // Both lines are used by index below, so a different number has to stop the test here.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_NE(second.find(links[0] + "\r\n" + links[1] +
                        "\r\n<table id=\"area-index\""),
            std::string::npos);
  EXPECT_NE(second.find("</table>\r\n" + links[0] + "\r\n" + links[1]),
            std::string::npos);
  // Page 2 of 3 must lead on to index-3.htm: the page number goes into the name before the ending.
  EXPECT_NE(links[1].find("<a href=\"index-3.htm\">Next</a>"),
            std::string::npos);
  // One page: no page lines.
  EXPECT_EQ(IndexPage(kFrame, "", kDate, rows, kWindow, 0, {})
                .find("class=\"pages\""),
            std::string::npos);
}

TEST(NewFilesText, SaysTheFirstDayTheCountAndWhereItCountsFrom) {
  // The first day is this day minus the length of the window: 30 days before 1995-06-18 is
  // 1995-05-19, one day before is 1995-06-17, and 365 days before is 1994-06-18.
  const long day = DaysFromCivil(1995, 6, 18);
  const struct {
    NewWindow window;
    std::size_t count;
    const char* text;
  } kCases[] = {
      {{NewSinceMode::kNewest, day, 30},
       12,
       "12 files dated 1995-05-19 or later (30 days up to 1995-06-18, the "
       "newest file's date)"},
      {{NewSinceMode::kDate, day, 1},
       1,
       "1 file dated 1995-06-17 or later (1 days up to 1995-06-18)"},
      {{NewSinceMode::kToday, day, 365},
       0,
       "0 files dated 1994-06-18 or later (365 days up to today, 1995-06-18)"},
  };
  // The three modes differ in how they explain the last day: as the newest file's date, as a bare
  // date, or as today.
  for (const auto& c : kCases) {
    EXPECT_EQ(NewFilesText(c.window, c.count), c.text);
  }
}

TEST(NewFilesPage, TheAreaPagesNameTheIndexsSizeAndDateThenTheArea) {
  NewFile file;
  // The name cell is HTML already and is written as it stands, link included.
  file.name_html = "<a href=\"/f/a.zip\">a.zip</a>";
  // The area page's own cells, which new.htm does not show: the size and
  // date come from the numbers in the index's forms.
  file.size_html = "2048";
  file.date_html = "12-01-26";
  // 2048 bytes are shown as "2.0 KB", since 2048 / 1024 = 2, and the exact number goes into the
  // cell's title.
  file.size = 2048;
  // The date is held both as year, month and day and as a day number. The two must agree, so the
  // number is worked out from the same date.
  file.date = {2026, 12, 1, DaysFromCivil(2026, 12, 1)};
  // The description is escaped already. Its line break stays a CRLF inside <pre>, which keeps the
  // two lines apart on screen.
  file.description = "First &amp; line\r\nsecond";
  // A row only points to its file, so the file must live as long as the rows do.
  const std::vector<NewRow> rows = {
      {.area_page = "3.htm", .area_title = "Games", .file = &file}};
  // Seven days before 2026-12-04 is 2026-11-27, the first day named in the expected subtitle.
  const NewWindow week = {NewSinceMode::kToday, DaysFromCivil(2026, 12, 4), 7};
  // The board title is empty here, so the page falls back to "File areas: new files". The true
  // after the window says there is an index to link to.
  const std::string page =
      NewFilesPage(kFrame, "", kDate, rows, week, true, {});
  EXPECT_EQ(
      page,
      testsupport::CrLfLines(Join(
          Head("File areas: new files",
               "1 file dated 2026-11-27 or later (7 days up to today, "
               "2026-12-04), newest first &middot; <a "
               "href=\"index.htm\">all areas</a>"),
          {"<div id=\"archives\">",
           "<table border=\"1\" cellpadding=\"5\" summary=\"New files with "
           "name, size, date, description and area\">",
           "<tr><th scope=\"col\" class=\"name\">Name</th><th scope=\"col\" "
           "class=\"size right\">Size</th>"
           "<th scope=\"col\" class=\"date\">Date</th><th scope=\"col\" "
           "class=\"description\">Description"
           "</th><th scope=\"col\" class=\"area\">Area</th></tr>",
           "<tr><td class=\"name\"><a href=\"/f/a.zip\">a.zip</a></td><td "
           "class=\"size right\" title=\"2048 bytes\">2.0 KB</td><td "
           "class=\"date\">2026-12-01</td><td "
           "class=\"description\"><pre>First &amp; line\r\nsecond</pre></td>"
           "<td class=\"area\"><a href=\"3.htm\">Games</a></td></tr>",
           "</table>", "</div>"},
          Join(SortScript(), {}, Foot()))));
  // Without an index the page links none.
  EXPECT_EQ(
      NewFilesPage(kFrame, "", kDate, rows, week, false, {}).find("index.htm"),
      std::string::npos);
}

TEST(SortNewestFirst, ThenInTheOrderGiven) {
  NewFile old_file, new_a, new_b;
  old_file.date.days = 100;
  // Two files of the same day in different areas: only a sort that keeps the given order of equals
  // puts new_a before new_b every time.
  new_a.date.days = new_b.date.days = 200;
  std::vector<NewRow> rows = {
      {.area_page = "1.htm", .area_title = "One", .file = &old_file},
      {.area_page = "1.htm", .area_title = "One", .file = &new_a},
      {.area_page = "2.htm", .area_title = "Two", .file = &new_b}};
  SortNewestFirst(rows);
  // Comparing addresses shows which row went where, although the two newer files hold equal
  // values.
  EXPECT_EQ(rows[0].file, &new_a);
  EXPECT_EQ(rows[1].file, &new_b);
  EXPECT_EQ(rows[2].file, &old_file);
}

}  // namespace
}  // namespace publisher
