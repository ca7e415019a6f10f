// Whole pages from the built page generator: the example area compared byte
// for byte, and the frame around the rows: template, background, footer
// include and the legacy template name.
#include <filesystem>
#include <string>
#include <vector>

#include "common/runlog.h"
#include "gtest/gtest.h"
#include "tests/support/failure_report.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Works from left to right and resumes the search behind each inserted value, so a value that
// itself contains the token is not expanded again. The token must not be empty: find would match
// at every position and the loop would not end. A token that does not occur leaves the text as it
// was.
std::string ReplaceAll(std::string text, std::string_view token,
                       std::string_view value) {
  for (std::size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
  return text;
}

// The expected page with its moving parts filled in: the day of the run and
// the program's web address.
std::string ExpectedPage(const std::string& path,
                         const runlog::DateParts& date) {
  std::string page = testsupport::ReadFile(path);
  page = ReplaceAll(page, "@YEAR@", date.year);
  page = ReplaceAll(page, "@MONTH@", date.month);
  page = ReplaceAll(page, "@DAY@", date.day);
  // Taking the address from runlog keeps the expected file valid when that constant changes.
  return ReplaceAll(page, "@WEB@", runlog::kWebAddress);
}

// The page generator's banner as it prints it.
std::string Banner() {
  // The qualifier is needed: this parameterless function hides the outer Banner from an
  // unqualified call, so the call with a dialect would not compile.
  return testsupport::Banner(textfile::Dialect::kPageGen);
}

// Runs on copies in a temporary folder, since the run writes 3.htm beside its input and the test
// data must stay as it is.
TEST(ExamplePage, WholePageMatchesTheExpectedFileByteForByte) {
  const std::string data = std::string(TESTS_DIR) + "/e2e/data/page/";
  testsupport::TempDir dir;
  for (const char* name :
       {"3.dat", "dir3.lst", "quilldex.cfg", "include.cfg"}) {
    fs::copy_file(data + name, dir.File(name));
  }
  // The day is taken on both sides of the run, because midnight may fall in between. The later day
  // is tried first; only on a mismatch does the comparison with the earlier day decide and report
  // the difference.
  const runlog::DateParts before = runlog::TodayDateParts();
  const testsupport::RunResult result =
      testsupport::RunProgram(QUILLDEX_BIN, {"3.dat"}, dir.path());
  const runlog::DateParts after = runlog::TodayDateParts();
  // A failed run may have left no page, so the test stops here and shows both consoles instead of
  // comparing bytes.
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, Banner());

  const std::string page = testsupport::ReadFile(dir.File("3.htm"));
  // A run across midnight carries the day it started.
  if (page != ExpectedPage(data + "3.htm.expected", after)) {
    EXPECT_EQ(page, ExpectedPage(data + "3.htm.expected", before));
  }
  testsupport::ExpectValidPage(dir.File("3.htm"));
}

TEST_F(PageArea, FrameLinesAndTemplateHeadLines) {
  WriteTemplate(
      "0\r\n<body class=\"x\">\r\n<link rel=\"stylesheet\" href=\"a.css\">\r\n"
      "\r\n<style>td { color: red }</style>\r\n");
  WriteInclude("<p>one</p>\r\n<p>two</p>\r\n");
  const runlog::DateParts date = runlog::TodayDateParts();
  ASSERT_EQ(Run().exit_code, 0);
  // The date stands in two forms: year-month-day in the meta line, and day, month and year in the
  // text, where "th" follows whatever the day is. The table has no entries here, so its heading
  // row is followed by one empty line.
  const std::vector<std::string> expected = {
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
      "<html lang=\"en\">",
      "<head>",
      "<link rel=\"stylesheet\" href=\"a.css\">",
      "",
      "<style>td { color: red }</style>",
      "<meta name=\"DC.Date.modified\" scheme=\"W3CDTF\" content=\"" +
          date.year + "-" + date.month + "-" + date.day + "\">",
      "<meta name=\"description\" content=\"Area One\">",
      "<title>Area One</title>",
      "</head>",
      "",
      "<body class=\"x\">",
      "<h1>Area One</h1>",
      "<p class=\"center\">last update on " + date.day + "th " + date.month +
          " " + date.year + "</p>",
      "<div id=\"archives\">",
      "<table border=\"1\" cellpadding=\"5\" summary=\"List of files with "
      "name, size, date and description\">",
      "<tr><th>Name</th><th>Size</th><th>Date</th><th>Description</th></tr>",
      "",
      "</table>",
      "</div>",
      "<br><p>Go back to <a href=\"index.htm\">Back</a></p>",
      "<p>one</p>",
      "<p>two</p>",
      "<p>HTML page created by <a href=\"" + std::string(runlog::kWebAddress) +
          "\">QUILLDEX v1.5</a></p>",
      "</body>",
      "</html>",
  };
  EXPECT_EQ(Page(), CrLfLines(expected));
  // Not validated: the template's <style> line has no type attribute, which
  // HTML 4 requires, and template lines go into the page as they stand.
}

// The last template line has no line end and still counts as the body line. Without a third line
// the date line comes directly after the head line, which puts the body line at index 8: doctype,
// html, head, then date, description and title, the end of the head, an empty line, body.
TEST_F(PageArea, TemplateOfTwoLinesGivesNoHeadLines) {
  WriteTemplate("0\r\n<body>");
  ASSERT_EQ(Run().exit_code, 0);
  const std::vector<std::string> lines = PageLines(Page());
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[2], "<head>");
  // Only the start of the line is compared, since its rest holds the day of the run.
  EXPECT_EQ(lines[3].rfind("<meta name=\"DC.Date.modified\"", 0), 0u);
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "<body>");
  testsupport::ExpectValidPage(dir_.File("1.htm"));
}

// The long line has 5 + 300 + 4 = 309 characters. The first 255 stay, which are the 5 opening
// characters and 250 times c; the other 54 are dropped. They must not come back as a line of their
// own, so the next page line is the template's next line.
TEST_F(PageArea, TemplateLinesKeepTheirFirst255Characters) {
  const std::string head_line = "<!-- " + std::string(300, 'c') + " -->";
  WriteTemplate("0\r\n<body>\r\n" + head_line + "\r\n<meta name=\"x\">\r\n");
  ASSERT_EQ(Run().exit_code, 0);
  const std::vector<std::string> lines = PageLines(Page());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], head_line.substr(0, 255));
  EXPECT_EQ(lines[4], "<meta name=\"x\">");
  // Not validated: the cut leaves the comment open to the end of the page.
}

TEST_F(PageArea, TemplateWithoutNumberInLineOneEndsTheRun) {
  // The number is looked for on the next line, which holds the body line.
  WriteTemplate("\r\n<body>\r\n");
  const testsupport::RunResult result = Run();
  // Unreadable input ends with 217 and a message on standard output, unlike a missing file, which
  // ends with 1 and a message on standard error and in error.txt.
  EXPECT_EQ(result.exit_code, 217);
  EXPECT_NE(result.out.find("EInOutError : Invalid input\n"), std::string::npos)
      << result.out;
  // The page was created and holds the lines written before the number.
  EXPECT_EQ(Page(), CrLfLines({"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 "
                               "Transitional//EN\">",
                               "<html lang=\"en\">", "<head>"}));
}

// One background and one template body line with the page line they must give. The name goes in
// two characters before the end of the body line, which is between the quotes of an empty
// attribute: a line of 20 characters is split after 18. A line of two characters or fewer gets the
// name in front, so "b" gives "bg.gifb".
struct BackgroundCase {
  const char* background;
  const char* body_line;
  const char* page_line;
};

TEST_F(PageArea, BackgroundInTheBodyLine) {
  // NOBACK in capitals and an empty name both leave the body line alone, while "noback" in small
  // letters is taken as a file name.
  const BackgroundCase kCases[] = {
      {"bg.gif", "<body background=\"\">", "<body background=\"bg.gif\">"},
      {"NOBACK", "<body background=\"\">", "<body background=\"\">"},
      {"", "<body background=\"\">", "<body background=\"\">"},
      {"noback", "<body background=\"\">", "<body background=\"noback\">"},
      {"bg.gif", "<b", "bg.gif<b"},
      {"bg.gif", "b", "bg.gifb"},
      {"bg.gif", "", "bg.gif"},
      {"NOBACK", "", ""},
  };
  for (const BackgroundCase& c : kCases) {
    SCOPED_TRACE(std::string(c.background) + " into " + c.body_line);
    // The cases share one folder: each writes the area file and the template anew, and its run
    // replaces the page of the case before.
    WriteAreaFile(0, c.background);
    WriteTemplate(std::string("0\r\n") + c.body_line + "\r\n");
    ASSERT_EQ(Run().exit_code, 0);
    const std::vector<std::string> lines = PageLines(Page());
    ASSERT_GE(lines.size(), 11u);
    // The neighbours are checked as well, so that inserting a name neither adds nor swallows a
    // line, even when the body line is empty.
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], c.page_line);
    EXPECT_EQ(lines[9], "<h1>Area One</h1>");
    // The body line "<b" with text in front is no tag any more.
    if (std::string_view(c.body_line) != "<b") {
      testsupport::ExpectValidPage(dir_.File("1.htm"));
    }
  }
}

TEST_F(PageArea, EmptyFooterIncludePutsTheCreatedByLineAfterTheBackLink) {
  WriteInclude("");
  ASSERT_EQ(Run().exit_code, 0);
  const std::vector<std::string> lines = PageLines(Page());
  ASSERT_GE(lines.size(), 4u);
  // Counted from the end: the last two lines close body and html, so the created-by line is third
  // from the end and the back link fourth. An empty include must not leave even an empty line
  // between them.
  EXPECT_EQ(lines[lines.size() - 4],
            "<br><p>Go back to <a href=\"index.htm\">Back</a></p>");
  EXPECT_EQ(lines[lines.size() - 3].rfind("<p>HTML page created by", 0), 0u);
  testsupport::ExpectValidPage(dir_.File("1.htm"));
}

TEST_F(PageArea, FooterIncludeEndsAtTheEndOfFileMark) {
  // The first line ends in a bare LF and still reaches the page with CR LF. The mark stands in the
  // middle of the second line: what is before it counts as a full line, the rest is dropped. The
  // hex escape stops after 1a because the next character is no hex digit.
  WriteInclude("<p>kept</p>\n<hr>\x1a<p>after the mark</p>\r\n");
  ASSERT_EQ(Run().exit_code, 0);
  const std::string page = Page();
  EXPECT_NE(
      page.find("</a></p>\r\n<p>kept</p>\r\n<hr>\r\n<p>HTML page created"),
      std::string::npos)
      << page;
  EXPECT_EQ(page.find("after the mark"), std::string::npos);
  testsupport::ExpectValidPage(dir_.File("1.htm"));
}

TEST_F(PageArea, MissingFooterIncludeLeavesThePageAsWritten) {
  fs::remove(dir_.File("include.cfg"));
  // One entry gives the page a row, so the tail below also shows that the table was finished
  // before the run stopped.
  WriteListing({Entry("A.ZIP", "1", "01-01-99", "Alpha")});
  // A set time far in the past makes a new stamp visible. A run that fails must leave it alone,
  // while CompleteRunStampsTheAreaDescriptionFile expects a later one.
  SetMtime(dir_.File("1.dat"), 1000000000);
  const std::string stamp = runlog::TodayDateParts().stamp;
  const testsupport::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            Banner() + "include.cfg doesnt exist, get it from QUILLDEX.ZIP\n");
  // The log repeats the console text with the day in front, and ends it with CR LF instead of LF.
  EXPECT_EQ(
      testsupport::ReadFile(dir_.File("error.txt")),
      stamp + " - include.cfg doesnt exist, get it from QUILLDEX.ZIP\r\n");
  const std::string page = Page();
  const std::string tail =
      "</pre></td></tr>\r\n</table>\r\n</div>\r\n<br><p>Go back to <a "
      "href=\"index.htm\">Back</a></p>\r\n";
  ASSERT_GE(page.size(), tail.size());
  // The page must end with the back link, so neither the created-by line nor the lines that close
  // body and html were written.
  EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
  EXPECT_EQ(Mtime(dir_.File("1.dat")), 1000000000);
}

TEST_F(PageArea, MissingTemplateEndsTheRunBeforeThePage) {
  fs::remove(dir_.File("quilldex.cfg"));
  SetMtime(dir_.File("1.dat"), 1000000000);
  const std::string stamp = runlog::TodayDateParts().stamp;
  // Asks for sql as well, to show that the template is looked for before either output is made.
  const testsupport::RunResult result = Run({"1.dat", "sql"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            Banner() + "quilldex.cfg doesnt exist, get it from QUILLDEX.ZIP\n");
  EXPECT_EQ(
      testsupport::ReadFile(dir_.File("error.txt")),
      stamp + " - quilldex.cfg doesnt exist, get it from QUILLDEX.ZIP\r\n");
  EXPECT_FALSE(testsupport::FileExists(dir_.File("1.htm")));
  EXPECT_FALSE(testsupport::FileExists(dir_.File("pcboard.sql")));
  EXPECT_EQ(Mtime(dir_.File("1.dat")), 1000000000);
}

TEST_F(PageArea, LegacyTemplateIsRenamedAndUsed) {
  fs::remove(dir_.File("quilldex.cfg"));
  const std::string legacy = "0\r\n<body class=\"legacy\">\r\n";
  // The file is in small letters while the message names it in capitals: the legacy name is found
  // whatever its letter case.
  testsupport::WriteFile(dir_.File("header.dat"), legacy);
  const testsupport::RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(
      result.err,
      Banner() +
          "HEADER.DAT has been renamed to QUILLDEX.CFG, see HISTORY.TXT\n");
  EXPECT_FALSE(testsupport::FileExists(dir_.File("header.dat")));
  EXPECT_EQ(testsupport::ReadFile(dir_.File("quilldex.cfg")), legacy);
  EXPECT_NE(Page().find("\r\n<body class=\"legacy\">\r\n"), std::string::npos);
  testsupport::ExpectValidPage(dir_.File("1.htm"));
}

// The rename is tried even though a current template exists, and is refused because the new name
// is taken. The run then ends before a page is made. The two templates differ in their bytes, so
// an overwritten or swapped file would show.
TEST_F(PageArea, LegacyTemplateNeverReplacesTheCurrentOne) {
  const std::string current = "0\r\n<body class=\"current\">\r\n";
  const std::string legacy = "1\r\n<body class=\"legacy\">\r\n";
  WriteTemplate(current);
  testsupport::WriteFile(dir_.File("header.dat"), legacy);
  const testsupport::RunResult result = Run();
  EXPECT_EQ(result.exit_code, 217);
  EXPECT_NE(result.out.find("EInOutError : Access denied\n"), std::string::npos)
      << result.out;
  EXPECT_TRUE(testsupport::IsConsoleThenFailureLine(
      result.err, Banner(), textfile::Dialect::kPageGen));
  EXPECT_EQ(testsupport::ReadFile(dir_.File("quilldex.cfg")), current);
  EXPECT_EQ(testsupport::ReadFile(dir_.File("header.dat")), legacy);
  EXPECT_FALSE(testsupport::FileExists(dir_.File("1.htm")));
}

TEST_F(PageArea, CompleteRunStampsTheAreaDescriptionFile) {
  SetMtime(dir_.File("1.dat"), 1000000000);
  const testsupport::RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, Banner());
  // The exact time of the stamp is not known here, so it only has to be later than the one set
  // above.
  EXPECT_GT(Mtime(dir_.File("1.dat")), 1000000000);
  testsupport::ExpectValidPage(dir_.File("1.htm"));
}

}  // namespace
}  // namespace testsupport
