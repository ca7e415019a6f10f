// The board's own pages line by line: the frame of quilldex.cfg and
// include.cfg around the index rows and the new-file rows.
#include "publisher/site/index_pages.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "pagegen/pageframe.h"
#include "tests/support/lines.h"

namespace publisher {
namespace {

const PageFrame kFrame = {{"<link rel=\"stylesheet\" href=\"board.css\">"},
                          "<body background=\"paper.gif\">",
                          {"<hr>", "<p>Lantern Cove</p>"}};
const runlog::DateParts kDate = runlog::MakeDateParts(2026, 12, 4);

// The page's lines from the first table row on are checked by the tests of
// each page; the head is the same for both.
std::vector<std::string> Head(const std::string& title,
                              const std::string& subtitle) {
  return {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
          "<html lang=\"en\">",
          "<head>",
          "<link rel=\"stylesheet\" href=\"board.css\">",
          "<meta name=\"generator\" content=\"quilldex-publish\">",
          "<meta name=\"DC.Date.modified\" scheme=\"W3CDTF\" "
          "content=\"2026-12-04\">",
          "<meta name=\"description\" content=\"" + title + "\">",
          "<title>" + title + "</title>",
          "</head>",
          "",
          "<body background=\"paper.gif\">",
          "<h1>" + title + "</h1>",
          "<p class=\"center\">last update on 04th 12 2026</p>",
          "<p class=\"center\">" + subtitle + "</p>"};
}

// The 30 days up to 2026-12-04.
const NewWindow kWindow = {NewSinceMode::kToday, DaysFromCivil(2026, 12, 4),
                           30};

std::vector<std::string> Foot() {
  return {"<hr>", "<p>Lantern Cove</p>", pagegen::CreatedByLine(), "</body>",
          "</html>"};
}

std::vector<std::string> Join(std::vector<std::string> a,
                              const std::vector<std::string>& b,
                              const std::vector<std::string>& c) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

TEST(IndexPage, OneRowPerAreaInsideTheBoardsFrameAndTheTotalsLast) {
  const std::vector<IndexRow> rows = {
      {"1", "Comms &amp; Net", "1.htm", 8, 1288924, DaysFromCivil(1995, 6, 18),
       "2026-12-04 11:44"},
      {"2", "Empty", "2.htm", 0, 0, 0, ""},
      {"3", "Art", "3.htm", 2, 900, DaysFromCivil(1996, 3, 3),
       "2026-12-04 11:45"}};
  const std::string page =
      IndexPage(kFrame, "R&D <BBS>", kDate, rows, kWindow, 12, {});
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
           "<tr><th>Area</th><th>Title</th><th>Files</th><th>Size</th>"
           "<th>Newest</th><th>Page made</th></tr>",
           "</thead>", "<tfoot>",
           "<tr><td></td><td>All 3 areas</td><td>10</td><td title=\"1289824 "
           "bytes\">1.2 MB</td><td>1996-03-03</td><td></td></tr>",
           "</tfoot>", "<tbody>",
           "<tr><td>1</td><td><a href=\"1.htm\">Comms &amp; Net</a></td>"
           "<td>8</td><td title=\"1288924 bytes\">1.2 MB</td><td>1995-06-18"
           "</td><td>2026-12-04 11:44</td></tr>",
           "<tr><td>2</td><td><a href=\"2.htm\">Empty</a></td><td>0</td>"
           "<td title=\"0 bytes\">0 bytes</td><td></td><td></td></tr>",
           "<tr><td>3</td><td><a href=\"3.htm\">Art</a></td><td>2</td>"
           "<td title=\"900 bytes\">900 bytes</td><td>1996-03-03</td>"
           "<td>2026-12-04 11:45</td></tr>",
           "</tbody>", "</table>"},
          Foot())));
}

TEST(IndexPage, SearchBoxAndFeedOnlyWhenTheyAreMade) {
  const std::vector<IndexRow> rows = {{"1", "One", "1.htm", 1, 1, 0, ""}};
  const std::string plain = IndexPage(kFrame, "", kDate, rows, kWindow, 0, {});
  EXPECT_EQ(plain.find("search.htm"), std::string::npos);
  EXPECT_EQ(plain.find("new.xml"), std::string::npos);
  const std::string both =
      IndexPage(kFrame, "", kDate, rows, kWindow, 0, {true, true});
  EXPECT_NE(both.find("<form action=\"search.htm\" method=\"get\" "
                      "accept-charset=\"UTF-8\">\r\n<p "
                      "class=\"center\"><input type=\"text\" name=\"q\""),
            std::string::npos);
  // The feed is named in the head, before the title.
  const std::size_t feed = both.find(
      "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"New "
      "files\" href=\"new.xml\">\r\n");
  ASSERT_NE(feed, std::string::npos);
  EXPECT_LT(feed, both.find("<title>"));
  const std::string feed_only =
      NewFilesPage(kFrame, "", kDate, {}, kWindow, false, {false, true});
  EXPECT_NE(feed_only.find("href=\"new.xml\""), std::string::npos);
  EXPECT_EQ(feed_only.find("search.htm"), std::string::npos);
}

TEST(NewFilesText, SaysTheFirstDayTheCountAndWhereItCountsFrom) {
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
  for (const auto& c : kCases) {
    EXPECT_EQ(NewFilesText(c.window, c.count), c.text);
  }
}

TEST(NewFilesPage, TheAreaPagesCellsThenTheArea) {
  NewFile file;
  file.cells =
      "<td><a href=\"/f/a.zip\">a.zip</a></td><td>10</td><td>12-01-26</td>"
      "<td>";
  file.description = "First &amp; line\r\nsecond";
  const std::vector<NewRow> rows = {{"3.htm", "Games", &file}};
  const NewWindow week = {NewSinceMode::kToday, DaysFromCivil(2026, 12, 4), 7};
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
           "<tr><th>Name</th><th>Size</th><th>Date</th><th>Description</th>"
           "<th>Area</th></tr>",
           "<tr><td><a href=\"/f/a.zip\">a.zip</a></td><td>10</td><td>12-01-"
           "26</td><td><pre>First &amp; line\r\nsecond</pre></td><td><a "
           "href=\"3.htm\">Games</a></td></tr>",
           "</table>", "</div>"},
          Foot())));
  // Without an index the page links none.
  EXPECT_EQ(
      NewFilesPage(kFrame, "", kDate, rows, week, false, {}).find("index.htm"),
      std::string::npos);
}

TEST(SortNewestFirst, ThenInTheOrderGiven) {
  NewFile old_file, new_a, new_b;
  old_file.date.days = 100;
  new_a.date.days = new_b.date.days = 200;
  std::vector<NewRow> rows = {{"1.htm", "One", &old_file},
                              {"1.htm", "One", &new_a},
                              {"2.htm", "Two", &new_b}};
  SortNewestFirst(rows);
  EXPECT_EQ(rows[0].file, &new_a);
  EXPECT_EQ(rows[1].file, &new_b);
  EXPECT_EQ(rows[2].file, &old_file);
}

}  // namespace
}  // namespace publisher
