// The board publisher end to end, the board's own pages: the index and the new
// files, valid and agreeing with the area pages. The built quilldex-publish
// runs on boards in a fresh folder, with the built quilldex and corvine.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/chromium_run.h"
#include "tests/support/dom_scan.h"
#include "tests/support/example_board.h"
#include "tests/support/failure_report.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/table_headings.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::PublishBoard;
namespace fs = std::filesystem;

// A listing date `days_ago` days before today: MM-DD-YY, the month padded
// with a blank as PCBoard writes it.
std::string DateDaysAgo(int days_ago) {
  const std::time_t when = std::time(nullptr) - days_ago * 86400L;
  std::tm local{};
  localtime_r(&when, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%2d-%02d-%02d", local.tm_mon + 1,
                local.tm_mday, local.tm_year % 100);
  return text;
}

// The same day as the board pages write it: YYYY-MM-DD.
std::string IsoDateDaysAgo(int days_ago) {
  const std::time_t when = std::time(nullptr) - days_ago * 86400L;
  std::tm local{};
  localtime_r(&when, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday);
  return text;
}

// A board of two areas whose files are dated from today back: three of them
// in the last 30 days.
void MakeDatedBoard(const std::string& folder) {
  fs::create_directories(folder + "/dirs");
  testsupport::WriteFile(
      folder + "/board.cfg",
      testsupport::CrLfLines({"DIR.LST", "NOBACK", "0", "/files/",
                              "Back to the board", "index.htm", "2"}));
  testsupport::WriteFile(
      folder + "/DIR.LST",
      testsupport::DirListRecord("dirs\\DIR1", "Fresh Uploads") +
          testsupport::DirListRecord("dirs\\DIR2", "Older Stuff"));
  // Upper-case download links: the new-files page must have them too.
  testsupport::WriteFile(
      folder + "/quilldex.cfg",
      testsupport::CrLfLines({"1", "<body>",
                              "<meta http-equiv=\"Content-Type\" "
                              "content=\"text/html; charset=ISO-8859-1\">"}));
  testsupport::WriteFile(folder + "/include.cfg", "");
  const std::string header = testsupport::CrLfLines({"=====[ Area ]=====", ""});
  testsupport::WriteFile(
      folder + "/dirs/DIR1",
      header + testsupport::CrLfLines({
                   testsupport::Entry("A1.ZIP", "1000", DateDaysAgo(1),
                                      "Fresh & new"),
                   testsupport::Continuation("see http://a1.example.org/"),
                   testsupport::Entry("OLD1.ZIP", "2000", DateDaysAgo(40),
                                      "Forty days old"),
                   testsupport::Entry("R&D.ZIP", "300", DateDaysAgo(10),
                                      "Tools <beta>"),
               }));
  testsupport::WriteFile(
      folder + "/dirs/DIR2",
      header + testsupport::CrLfLines({
                   testsupport::Entry("B2.ZIP", "40", DateDaysAgo(0), "Today"),
                   testsupport::Entry("OLD2.ZIP", "5", DateDaysAgo(100), "Old"),
                   std::string(78, '='),
               }));
}

// The rows of a page's table as the browser has them: each cell's text and
// the target of the first link in it. Header rows are left out.
struct DomCell {
  std::string text, href, title;
};
std::vector<std::vector<DomCell>> TableRows(const std::string& dom) {
  std::vector<std::vector<DomCell>> rows;
  std::vector<DomCell> row;
  bool in_cell = false, header = false;
  for (const testsupport::DomNode& node : testsupport::ScanDom(dom)) {
    if (node.kind == testsupport::DomNode::kStart && node.name == "tr") {
      row.clear();
      header = false;
    } else if (node.kind == testsupport::DomNode::kStart &&
               (node.name == "td" || node.name == "th")) {
      row.emplace_back();
      if (const std::string* title = node.Attribute("title")) {
        row.back().title = *title;
      }
      in_cell = true;
      header |= node.name == "th";
    } else if (node.kind == testsupport::DomNode::kEnd &&
               (node.name == "td" || node.name == "th")) {
      in_cell = false;
    } else if (node.kind == testsupport::DomNode::kStart && node.name == "a" &&
               in_cell && row.back().href.empty()) {
      if (const std::string* href = node.Attribute("href"))
        row.back().href = *href;
    } else if (node.kind == testsupport::DomNode::kText && in_cell) {
      row.back().text += node.text;
    } else if (node.kind == testsupport::DomNode::kEnd && node.name == "tr" &&
               !header) {
      rows.push_back(row);
    }
  }
  return rows;
}

// A page's table as the browser has it, its cells read by their heading.
struct DomTable {
  std::vector<std::vector<DomCell>> rows;
  std::map<std::string, std::size_t> columns;  // heading -> column
  std::size_t size() const { return rows.size(); }
  const DomCell& At(std::size_t row, const std::string& heading) const {
    return rows.at(row).at(columns.at(heading));
  }
};

DomTable RowsInBrowser(const std::string& page, const std::string& scratch) {
  const testsupport::BrowserOutcome dump =
      testsupport::RunBrowser({"--dump-dom"}, "file://" + page, scratch, true);
  EXPECT_TRUE(dump.ok);
  return {TableRows(dump.out), testsupport::HeadingColumns(dump.out)};
}

TEST(PublisherBoardPages, IndexAndNewFilesAreValidAndAgreeWithTheAreaPages) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  MakeDatedBoard(board);
  const testsupport::RunResult run =
      PublishBoard({"-w", "web", "--title", "R&D Board", "board.cfg"}, board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("index.htm made\nnew.htm made: 3 new files\n"),
            std::string::npos)
      << run.out;
  const std::string web = board + "/web";
  testsupport::ExpectValidPage(web + "/index.htm");
  testsupport::ExpectValidPage(web + "/new.htm");

  const auto index = RowsInBrowser(web + "/index.htm", dir.path());
  // The board's totals, in the table's foot: first in the page, shown last;
  // then the areas.
  ASSERT_EQ(index.size(), 3u);
  const struct {
    const char *number, *title, *href, *files, *size, *bytes;
    std::string newest;
    std::size_t made_size;
  } kIndex[] = {{"", "All 2 areas", "", "6", "3.3 KB", "3345 bytes",
                 IsoDateDaysAgo(0), 0},
                {"1", "Fresh Uploads", "1.htm", "3", "3.2 KB", "3300 bytes",
                 IsoDateDaysAgo(1), 16},
                {"2", "Older Stuff", "2.htm", "3", "45 bytes", "45 bytes",
                 IsoDateDaysAgo(0), 16}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(kIndex[i].title);
    // A cell under every heading.
    ASSERT_EQ(index.rows[i].size(), index.columns.size());
    EXPECT_EQ(index.At(i, "Area").text, kIndex[i].number);
    EXPECT_EQ(index.At(i, "Title").text, kIndex[i].title);
    EXPECT_EQ(index.At(i, "Title").href, kIndex[i].href);
    // The "=" footer of area 2 is a row of its page, so it counts.
    EXPECT_EQ(index.At(i, "Files").text, kIndex[i].files);
    EXPECT_EQ(index.At(i, "Size").text, kIndex[i].size);
    EXPECT_EQ(index.At(i, "Size").title, kIndex[i].bytes);
    EXPECT_EQ(index.At(i, "Newest").text, kIndex[i].newest);
    // Date and time the page was made.
    EXPECT_EQ(index.At(i, "Page made").text.size(), kIndex[i].made_size)
        << index.At(i, "Page made").text;
  }

  // Each new file's link as its area page has it.
  std::map<std::string, std::string> area_links;
  for (const char* page : {"1.htm", "2.htm"}) {
    for (const auto& row : RowsInBrowser(web + "/" + page, dir.path()).rows) {
      area_links[row[0].text] = row[0].href;
    }
  }
  const auto fresh = RowsInBrowser(web + "/new.htm", dir.path());
  ASSERT_EQ(fresh.size(), 3u);
  // Sizes and dates in the index's forms, not the area pages' raw bytes
  // and MM-DD-YY.
  const struct {
    const char *name, *size, *bytes, *description, *area, *area_href;
    std::string date;
  } kNew[] = {
      {"b2.zip", "40 bytes", "40 bytes", "Today", "Older Stuff",
       "2.htm#f-B2.ZIP", IsoDateDaysAgo(0)},
      {"a1.zip", "1000 bytes", "1000 bytes",
       "Fresh & new\nsee http://a1.example.org/", "Fresh Uploads",
       "1.htm#f-A1.ZIP", IsoDateDaysAgo(1)},
      {"r&d.zip", "300 bytes", "300 bytes", "Tools <beta>", "Fresh Uploads",
       "1.htm#f-R:26D.ZIP", IsoDateDaysAgo(10)},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(kNew[i].name);
    ASSERT_EQ(fresh.rows[i].size(), fresh.columns.size());
    EXPECT_EQ(fresh.At(i, "Name").text, kNew[i].name);
    EXPECT_EQ(fresh.At(i, "Name").href, area_links[kNew[i].name]);
    EXPECT_EQ(fresh.At(i, "Size").text, kNew[i].size);
    EXPECT_EQ(fresh.At(i, "Size").title, kNew[i].bytes);
    EXPECT_EQ(fresh.At(i, "Date").text, kNew[i].date);
    std::string description = fresh.At(i, "Description").text;
    description.erase(std::remove(description.begin(), description.end(), '\r'),
                      description.end());
    EXPECT_EQ(description, kNew[i].description);
    EXPECT_EQ(fresh.At(i, "Area").text, kNew[i].area);
    EXPECT_EQ(fresh.At(i, "Area").href, kNew[i].area_href);
  }
  EXPECT_EQ(area_links["b2.zip"], "/files/B2.ZIP");
}

TEST(PublisherBoardPages, NewDaysAndTheBoardsOwnIndex) {
  testsupport::TempDir dir;
  MakeDatedBoard(dir.path());
  const testsupport::RunResult all =
      PublishBoard({"--new-days", "365", "board.cfg"}, dir.path());
  ASSERT_EQ(all.exit_code, 0) << all.err;
  EXPECT_NE(all.out.find("new.htm made: 5 new files\n"), std::string::npos);
  const std::string made_index = testsupport::ReadFile(dir.File("index.htm"));
  EXPECT_NE(made_index.find("<title>File areas</title>"), std::string::npos);

  // An index.htm the publisher did not make is the board's own.
  testsupport::WriteFile(dir.File("index.htm"), "<p>our own index</p>\n");
  const testsupport::RunResult own =
      PublishBoard({"--new-days", "5", "board.cfg"}, dir.path());
  ASSERT_EQ(own.exit_code, 0) << own.err;
  EXPECT_NE(
      own.out.find("index.htm: the board's own, kept\nnew.htm made: 2 new "
                   "files\n"),
      std::string::npos)
      << own.out;
  EXPECT_EQ(testsupport::ReadFile(dir.File("index.htm")),
            "<p>our own index</p>\n");
  // ... and is served as it is.
  ASSERT_EQ(PublishBoard({"-w", "web", "board.cfg"}, dir.path()).exit_code, 0);
  EXPECT_EQ(testsupport::ReadFile(dir.File("web/index.htm")),
            "<p>our own index</p>\n");

  fs::remove(dir.File("index.htm"));
  const testsupport::RunResult none =
      PublishBoard({"--no-index", "board.cfg"}, dir.path());
  ASSERT_EQ(none.exit_code, 0) << none.err;
  EXPECT_FALSE(testsupport::FileExists(dir.File("index.htm")));
  EXPECT_EQ(
      testsupport::ReadFile(dir.File("new.htm")).find("index.htm\">all areas"),
      std::string::npos);
  testsupport::ExpectValidPage(dir.File("new.htm"));
}

// The example's include.cfg links the index, the search and the new files:
// the search page shows that line alone, not its own beside it; a footer
// without those links leaves the search page its own line.
TEST(PublisherBoardPages, TheSearchPageShowsOneLineOfLinks) {
  testsupport::TempDir dir;
  testsupport::CopyExampleBoard(dir.path());
  const auto links_to_new = [&] {
    EXPECT_EQ(PublishBoard({"board.cfg"}, dir.path()).exit_code, 0);
    const std::string page = testsupport::ReadFile(dir.File("search.htm"));
    testsupport::ExpectValidPage(dir.File("search.htm"));
    std::size_t count = 0;
    for (std::size_t at = page.find("<a href=\"new.htm\">New files</a>");
         at != std::string::npos;
         at = page.find("<a href=\"new.htm\">New files</a>", at + 1)) {
      ++count;
    }
    return count;
  };
  EXPECT_EQ(links_to_new(), 1u);
  EXPECT_NE(testsupport::ReadFile(dir.File("search.htm")).find("class=\"nav\""),
            std::string::npos);
  testsupport::WriteFile(dir.File("include.cfg"), "<hr>\r\n");
  EXPECT_EQ(links_to_new(), 1u);
  EXPECT_NE(testsupport::ReadFile(dir.File("search.htm"))
                .find("<a href=\"index.htm\">All areas</a> &middot; <a "
                      "href=\"new.htm\">New files</a></p>"),
            std::string::npos);
}

}  // namespace
