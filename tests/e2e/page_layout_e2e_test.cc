// Row ids and pages of N rows (QUILLDEX_ROW_IDS, QUILLDEX_ROWS_PER_PAGE)
// from the built page generator: off, the page and statements are what they
// always were; on, every entry's row has a unique id, and a big area is
// split into valid pages that lead to each other, its statements unchanged.
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/runlog.h"
#include "gtest/gtest.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// A value of a variable, or not set.
struct Setting {
  const char* variable;
  const char* value;  // nullptr: removed from the environment
};

class PageLayoutArea : public PageArea {
 protected:
  // Runs the built quilldex in the area's folder with the layout variables
  // as given (and removed when not), under E2E_WRAPPER when that is set, as
  // the program runner runs the built programs.
  RunResult RunWith(const std::vector<Setting>& settings,
                    const std::vector<std::string>& args = {"1.dat", "sql"}) {
    std::vector<std::string> env_args = {"-u", "QUILLDEX_ROW_IDS", "-u",
                                         "QUILLDEX_ROWS_PER_PAGE"};
    for (const Setting& s : settings) {
      if (s.value != nullptr) {
        env_args.push_back(std::string(s.variable) + "=" + s.value);
      }
    }
    const char* wrapper = std::getenv("E2E_WRAPPER");
    if (wrapper != nullptr && *wrapper != '\0') env_args.push_back(wrapper);
    env_args.push_back(QUILLDEX_BIN);
    env_args.insert(env_args.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/env", env_args, dir_.path());
  }

  // Every file the run left in the area's folder, by name, with its bytes.
  std::vector<std::pair<std::string, std::string>> Files() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      files.emplace_back(entry.path().filename().string(),
                         ReadFile(entry.path().string()));
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // Runs once without the variables and once with `settings`, each in a
  // fresh copy of the inputs, and gives both runs' files.
  void ExpectSameFilesAsWithout(const std::vector<Setting>& settings) {
    const auto inputs = Files();
    ASSERT_EQ(RunWith({}).exit_code, 0);
    const auto without = Files();
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      fs::remove(entry.path());
    }
    for (const auto& [name, bytes] : inputs) WriteFile(dir_.File(name), bytes);
    ASSERT_EQ(RunWith(settings).exit_code, 0);
    EXPECT_EQ(Files(), without);
  }

  std::string PageFile(const std::string& name) {
    return ReadFile(dir_.File(name));
  }
};

// Five entries, the first with continuation lines, in the board's columns.
const std::vector<std::string> kFiveEntries = {
    Entry("ALPHA.ZIP", "1000", "01-02-93", "First <one> & only"),
    Continuation("its second line"),
    Continuation(""),
    Entry("BRAVO.ARC", "2000", " 2-03-93", "O'Brien's tool"),
    Entry("CHARLIE.LZH", "3000", "03-04-93", "see http://example.org/c now"),
    Entry("DELTA.ZIP", "4000", "04-05-93", "Delta"),
    Continuation("Delta again"),
    Entry("ECHO.ZIP", "5000", "05-06-93", "Echo"),
};

// The ids of the rows of a page, in order.
std::vector<std::string> RowIdsOf(const std::string& page) {
  std::vector<std::string> ids;
  const std::regex row("<tr id=\"([^\"]*)\">");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
       it != std::sregex_iterator(); ++it) {
    ids.push_back((*it)[1]);
  }
  return ids;
}

TEST_F(PageLayoutArea, OffEmptyZeroOrOnePageIsTheSamePageAndStatements) {
  WriteTemplate("1\r\n<body>\r\n<link rel=\"stylesheet\" href=\"a.css\">\r\n");
  WriteInclude("<p>foot</p>\r\n");
  WriteListing(kFiveEntries);
  const std::vector<std::vector<Setting>> kOff = {
      {{"QUILLDEX_ROW_IDS", "0"}, {"QUILLDEX_ROWS_PER_PAGE", "0"}},
      {{"QUILLDEX_ROW_IDS", ""}, {"QUILLDEX_ROWS_PER_PAGE", ""}},
      // Exactly as many rows per page as entries, and more: one page.
      {{"QUILLDEX_ROWS_PER_PAGE", "5"}},
      {{"QUILLDEX_ROWS_PER_PAGE", "1000"}},
  };
  for (const auto& settings : kOff) {
    SCOPED_TRACE(std::string(settings.back().variable) + "=" +
                 settings.back().value);
    ExpectSameFilesAsWithout(settings);
  }
  EXPECT_FALSE(fs::exists(dir_.File("1-2.htm")));
}

TEST_F(PageLayoutArea, EveryEntryRowHasAUniqueIdFromItsName) {
  WriteListing({
      Continuation("text in front of the first entry"),
      Entry("NAME.ZIP", "1", "01-01-93", "one"),
      Entry("name.zip", "2", "01-01-93", "the same name again"),
      Entry("R&D.ZIP", "3", "01-01-93", "an ampersand"),
      Entry("1ST.ZIP", "4", "01-01-93", "a digit first"),
      Entry("NAME.ZIP", "5", "01-01-93", "and a third time"),
      Continuation("kept with it"),
      Entry("name.zip:n2", "6", "01-01-93", "looks like a suffix"),
  });
  const RunResult result = RunWith({{"QUILLDEX_ROW_IDS", "1"}});
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  const std::string page = Page();
  EXPECT_EQ(RowIdsOf(page),
            (std::vector<std::string>{"f-NAME.ZIP", "f-NAME.ZIP:N2",
                                      "f-R:26D.ZIP", "f-1ST.ZIP",
                                      "f-NAME.ZIP:N3", "f-NAME.ZIP:3AN2"}));
  // The row with no file gets no id, and the rest of each row is unchanged.
  EXPECT_NE(page.find("\r\n<tr><td></td><td></td><td></td><td>\r\n"),
            std::string::npos);
  EXPECT_NE(page.find("<tr id=\"f-R:26D.ZIP\"><td><a "
                      "href=\"/f/r&amp;d.zip\">r&amp;d.zip</a></td><td>3</td>"
                      "<td>01-01-93</td><td>\r\n<pre>an ampersand\r\n"),
            std::string::npos)
      << page;
  ExpectValidPage(dir_.File("1.htm"));
}

TEST_F(PageLayoutArea, FiveEntriesAtTwoPerPageMakeThreeLinkedValidPages) {
  WriteTemplate("0\r\n<body>\r\n<link rel=\"stylesheet\" href=\"a.css\">\r\n");
  WriteInclude("<p>foot</p>\r\n");
  WriteListing(kFiveEntries);
  ASSERT_EQ(RunWith({}).exit_code, 0);
  const std::string one_page = Page();
  const std::string statements = PageFile("pcboard.sql");
  fs::remove(dir_.File("pcboard.sql"));

  const RunResult result =
      RunWith({{"QUILLDEX_ROW_IDS", "1"}, {"QUILLDEX_ROWS_PER_PAGE", "2"}});
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.err, Banner(textfile::Dialect::kPageGen));
  EXPECT_EQ(PageFile("pcboard.sql"), statements);
  EXPECT_FALSE(fs::exists(dir_.File("1-4.htm")));

  const std::vector<std::string> names = {"1.htm", "1-2.htm", "1-3.htm"};
  const std::vector<std::vector<std::string>> ids = {
      {"f-ALPHA.ZIP", "f-BRAVO.ARC"},
      {"f-CHARLIE.LZH", "f-DELTA.ZIP"},
      {"f-ECHO.ZIP"}};
  const std::vector<std::string> links = {
      "<p class=\"pages\">First Previous <a href=\"1-2.htm\">Next</a> "
      "<a href=\"1-3.htm\">Last</a> &middot; <strong>1</strong> "
      "<a href=\"1-2.htm\">2</a> <a href=\"1-3.htm\">3</a></p>",
      "<p class=\"pages\"><a href=\"1.htm\">First</a> "
      "<a href=\"1.htm\">Previous</a> <a href=\"1-3.htm\">Next</a> "
      "<a href=\"1-3.htm\">Last</a> &middot; <a href=\"1.htm\">1</a> "
      "<strong>2</strong> <a href=\"1-3.htm\">3</a></p>",
      "<p class=\"pages\"><a href=\"1.htm\">First</a> "
      "<a href=\"1-2.htm\">Previous</a> Next Last &middot; "
      "<a href=\"1.htm\">1</a> <a href=\"1-2.htm\">2</a> "
      "<strong>3</strong></p>"};
  // The one page's frame around the table, its rows without ids.
  const std::size_t table_start = one_page.find("<div id=\"archives\">");
  const std::size_t table_end = one_page.find("</div>\r\n") + 8;
  const std::string head = one_page.substr(0, table_start);
  const std::string foot = one_page.substr(table_end);
  std::string all_rows;
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    const std::string page = PageFile(names[k]);
    const std::string nav = CrLfLines(
        {"<p class=\"pages\">Page " + std::to_string(k + 1) + " of 3</p>",
         links[k]});
    EXPECT_EQ(page.substr(0, table_start), head);
    EXPECT_EQ(page.substr(table_start, nav.size()), nav);
    const std::size_t end = page.find("</div>\r\n") + 8;
    EXPECT_EQ(page.substr(end), nav + foot);
    EXPECT_EQ(RowIdsOf(page), ids[k]);
    ExpectValidPage(dir_.File(names[k]));
    // Each page's rows, their ids taken out, closed on their page.
    const std::string rows =
        page.substr(table_start + nav.size(), end - table_start - nav.size());
    EXPECT_NE(rows.find("</pre></td></tr>\r\n</table>\r\n"), std::string::npos);
    all_rows +=
        std::regex_replace(rows, std::regex("<tr id=\"[^\"]*\">"), "<tr>");
  }
  // Together the pages hold the one page's rows: each entry with its
  // continuation lines, in order.
  const std::string one_rows =
      one_page.substr(table_start, table_end - table_start);
  const std::string joined =
      std::regex_replace(all_rows,
                         std::regex("</pre></td></tr>\r\n</table>\r\n</div>\r\n"
                                    "<div id=\"archives\">\r\n<table[^\r]*\r\n"
                                    "<tr><th>[^\r]*\r\n\r\n"),
                         "</pre></td></tr>\r\n\r\n");
  EXPECT_EQ(joined, one_rows);
  EXPECT_NE(PageFile("1.htm").find("<pre>First &lt;one&gt; &amp; only\r\n"
                                   "its second line\r\n\r\n</pre>"),
            std::string::npos);
}

TEST_F(PageLayoutArea, AFailedPageEndsTheRunWithTheUsualReport) {
  fs::remove(dir_.File("include.cfg"));
  WriteListing(kFiveEntries);
  const RunResult result = RunWith({{"QUILLDEX_ROWS_PER_PAGE", "2"}});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            Banner(textfile::Dialect::kPageGen) +
                "include.cfg doesnt exist, get it from QUILLDEX.ZIP\n");
  EXPECT_TRUE(fs::exists(dir_.File("1.htm")));
  EXPECT_FALSE(fs::exists(dir_.File("1-2.htm")));
}

TEST_F(PageLayoutArea, AWrongValueEndsTheRunWithAFailureReport) {
  const struct {
    Setting setting;
    const char* text;
  } kCases[] = {
      {{"QUILLDEX_ROW_IDS", "yes"},
       "QUILLDEX_ROW_IDS is \"yes\", it takes 0 or 1"},
      {{"QUILLDEX_ROWS_PER_PAGE", "-2"},
       "QUILLDEX_ROWS_PER_PAGE is \"-2\", it takes a number of rows, 0 for "
       "one page"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    fs::remove(dir_.File("error.txt"));
    const RunResult result = RunWith({c.setting});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              Banner(textfile::Dialect::kPageGen) + c.text + std::string("\n"));
    EXPECT_EQ(ReadFile(dir_.File("error.txt")),
              runlog::TodayDateParts().stamp + " - " + c.text + "\r\n");
    EXPECT_FALSE(fs::exists(dir_.File("1.htm")));
  }
}

}  // namespace
}  // namespace testsupport
