// The board's own pages line by line: the frame of quilldex.cfg and
// include.cfg around the index rows and the new-file rows.
#include "publisher/boardpages.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "pagegen/pageframe.h"
#include "tests/support/lines.h"

namespace publisher {
namespace {

// Compares whole generated pages with expected line lists, so that a change in markup, order or
// escaping shows up. Head and Foot spell out what both pages share, built around the pieces of
// kFrame and kDate, and Join puts a test's own table lines between them before CrLfLines turns the
// list into page text. The last test covers the order of new-file rows, which SortNewestFirst sets
// in place on rows that only point to their files.
const PageFrame kFrame = {{"<link rel=\"stylesheet\" href=\"board.css\">"},
                          "<body background=\"paper.gif\">",
                          {"<hr>", "<p>Lantern Cove</p>"}};
const runlog::DateParts kDate = runlog::MakeDateParts(2026, 12, 4);

// The page's lines from the first table row on are checked by the tests of
// each page; the head is the same for both.
std::vector<std::string> Head(const std::string& title,
                              const std::string& subtitle) {
  // Title and subtitle go in as finished HTML, so a caller has to pass the escaped form of what it
  // gave the page function. The one date appears twice, as 2026-12-04 and as "04th 12 2026".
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
          "<p class=\"center\">" + subtitle + "</p>",
          "<div id=\"archives\">"};
}

std::vector<std::string> Foot() {
  // Closes the table that the test's own lines open and the div that Head opens, so the three
  // lists only balance when joined in this order.
  return {"</table>",
          "</div>",
          "<hr>",
          "<p>Lantern Cove</p>",
          pagegen::CreatedByLine(),
          "</body>",
          "</html>"};
}

std::vector<std::string> Join(std::vector<std::string> a,
                              const std::vector<std::string>& b,
                              const std::vector<std::string>& c) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

TEST(IndexPage, OneRowPerAreaInsideTheBoardsFrame) {
  // Area titles are HTML already and must not be escaped again: "Comms &amp; Net" comes out as it
  // went in, while the board title "R&D <BBS>" is escaped by the page. The second row is an area
  // without files, which still gets its row, with zeros and two empty cells.
  const std::vector<IndexRow> rows = {{"1", "Comms &amp; Net", "1.htm", 8,
                                       1288924, " 6-18-95", "2026-12-04 11:44"},
                                      {"2", "Empty", "2.htm", 0, 0, "", ""}};
  const std::string page = IndexPage(kFrame, "R&D <BBS>", kDate, rows, 30, 12);
  EXPECT_EQ(
      page,
      testsupport::CrLfLines(Join(
          Head("R&amp;D &lt;BBS&gt;",
               "<a href=\"new.htm\">New files of the last 30 days</a>: 12"),
          {"<table border=\"1\" cellpadding=\"5\" summary=\"File areas with "
           "number, title, files, total size, newest file and page date\">",
           "<tr><th>Area</th><th>Title</th><th>Files</th><th>Bytes</th>"
           "<th>Newest</th><th>Page made</th></tr>",
           "<tr><td>1</td><td><a href=\"1.htm\">Comms &amp; Net</a></td>"
           "<td>8</td><td>1288924</td><td> 6-18-95</td><td>2026-12-04 "
           "11:44</td></tr>",
           "<tr><td>2</td><td><a href=\"2.htm\">Empty</a></td><td>0</td>"
           "<td>0</td><td></td><td></td></tr>"},
          Foot())));
}

TEST(NewFilesPage, TheAreaPagesCellsThenTheArea) {
  NewFile file;
  // The cells stop inside an open cell, which the page fills with the description in a pre element
  // and then closes.
  file.cells =
      "<td><a href=\"/f/a.zip\">a.zip</a></td><td>10</td><td>12-01-26</td>"
      "<td>";
  // The line break belongs to the description and stays inside its pre element, so one table row
  // spans two lines of the page.
  file.description = "First &amp; line\r\nsecond";
  // The row keeps a pointer, so the file has to live as long as the rows are used.
  const std::vector<NewRow> rows = {{"3.htm", "Games", &file}};
  // With an empty board title the heading falls back to "File areas". The "1 files" in the
  // subtitle follows from the single row, as no count is passed here, unlike the 12 given to
  // IndexPage.
  const std::string page = NewFilesPage(kFrame, "", kDate, rows, 7, true);
  EXPECT_EQ(
      page,
      testsupport::CrLfLines(Join(
          Head("File areas: new files",
               "1 files of the last 7 days, newest first &middot; <a "
               "href=\"index.htm\">all areas</a>"),
          {"<table border=\"1\" cellpadding=\"5\" summary=\"New files with "
           "name, size, date, description and area\">",
           "<tr><th>Name</th><th>Size</th><th>Date</th><th>Description</th>"
           "<th>Area</th></tr>",
           "<tr><td><a href=\"/f/a.zip\">a.zip</a></td><td>10</td><td>12-01-"
           "26</td><td><pre>First &amp; line\r\nsecond</pre></td><td><a "
           "href=\"3.htm\">Games</a></td></tr>"},
          Foot())));
  // Without an index the page links none.
  EXPECT_EQ(NewFilesPage(kFrame, "", kDate, rows, 7, false).find("index.htm"),
            std::string::npos);
}

TEST(SortNewestFirst, ThenInTheOrderGiven) {
  NewFile old_file, new_a, new_b;
  // Days 100, 200 and 200 go in and come out as 200, 200, 100. The two equal days show that the
  // sort is stable: area One stays before area Two.
  old_file.date.days = 100;
  new_a.date.days = new_b.date.days = 200;
  std::vector<NewRow> rows = {{"1.htm", "One", &old_file},
                              {"1.htm", "One", &new_a},
                              {"2.htm", "Two", &new_b}};
  SortNewestFirst(rows);
  // Comparing addresses tells the two files of the same day apart, which their dates could not.
  EXPECT_EQ(rows[0].file, &new_a);
  EXPECT_EQ(rows[1].file, &new_b);
  EXPECT_EQ(rows[2].file, &old_file);
}

}  // namespace
}  // namespace publisher
