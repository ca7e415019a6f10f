// quilldex with "sql": what pcboard.sql holds after whole runs.
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::Continuation;
using testsupport::Entry;

// A continuation line with nothing in the description columns.
const std::string kEmptyContinuation = std::string(31, ' ') + "|";

// `values` is the finished text between the parentheses. Nothing is quoted or escaped here, so a
// test spells out the doubled quotes and backslashes it expects. Every statement ends in CR LF.
std::string Statement(std::string_view values) {
  return "INSERT INTO `pcboard` VALUES (" + std::string(values) + ");\r\n";
}

// Each test gets a fresh fixture and so its own directory, but loops inside one test share it.
// MakeArea has to come before Run, which looks for the page under the name MakeArea stored.
class SqlRun : public ::testing::Test {
 protected:
  // Writes the area (area description file 1.dat naming `page_file`, its
  // file list, template and include) into the test directory.
  void MakeArea(const std::string& listing,
                std::string_view page_file = "12.htm", int header_lines = 0) {
    page_file_ = page_file;
    testsupport::WriteFile(
        dir_.File("1.dat"),
        testsupport::AreaFile{.listing = "files.lst",
                              .title = "Area",
                              .page = std::string(page_file),
                              .download_prefix = "http://bbs.example/",
                              .header_lines = std::to_string(header_lines)}
            .Bytes());
    testsupport::WriteFile(dir_.File("quilldex.cfg"),
                           testsupport::CrLfLines({"0", "<body>"}));
    // Empty, but it has to exist: a run without it ends with exit code 1, as the last test shows.
    testsupport::WriteFile(dir_.File("include.cfg"), "");
    testsupport::WriteFile(dir_.File("files.lst"), listing);
  }
  void Run(const std::vector<std::string>& args = {"1.dat", "sql"}) {
    const testsupport::RunResult run =
        testsupport::RunProgram(QUILLDEX_BIN, args, dir_.path());
    // A failed ASSERT leaves only this helper, skipping the page check; the calling test still
    // goes on to its own expectations.
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    testsupport::ExpectValidPage(dir_.File(page_file_));
  }
  std::string Sql() { return testsupport::ReadFile(dir_.File("pcboard.sql")); }

  testsupport::TempDir dir_;
  std::string page_file_;
};

TEST_F(SqlRun, EntryWithContinuationLinesIsOneStatement) {
  MakeArea(
      testsupport::CrLfLines({Entry("ALPHA.ZIP", "12345", "01-02-03", "Alpha"),
                              Continuation("Beta"), kEmptyContinuation}));
  Run();
  // Each line adds its text and one "<br>", but an empty continuation line adds two: "Alpha<br>",
  // "Beta<br>", then "<br><br>".
  EXPECT_EQ(Sql(), Statement("'12','ALPHA.ZIP','12345','01-02-03',"
                             "'Alpha<br>Beta<br><br><br>'"));
}

TEST_F(SqlRun, StatementsFollowTheListingInOrder) {
  // Names go in as the listing has them: no case change, no "&amp;".
  MakeArea(testsupport::CrLfLines(
      {Entry("R&D'S.ZIP", "1", "01-01-01", "First & <best>"),
       Entry("EMPTY.TXT", "22", "02-02-02", ""),
       Entry("third.arj", "333", "03-03-03", "go http://x.example/ now"),
       Continuation("C:\\TEMP\\ it's")}));
  Run();
  // Quotes are doubled in names and descriptions alike, while entities and links are made in the
  // description only. An entry with an empty description still gives one "<br>". The four
  // backslashes in the literal are two in the file, for one in the listing.
  EXPECT_EQ(Sql(),
            Statement("'12','R&D''S.ZIP','1','01-01-01',"
                      "'First &amp; &lt;best&gt;<br>'") +
                Statement("'12','EMPTY.TXT','22','02-02-02','<br>'") +
                Statement("'12','third.arj','333','03-03-03',"
                          "'go <a href=\"http://x.example/\">http://x.example/"
                          "</a> now<br>C:\\\\TEMP\\\\ it''s<br>'"));
}

TEST_F(SqlRun, AreaNameIsThePageFileNameInFrontOfItsFirstFullStop) {
  struct Case {
    std::string page_file;
    std::string area;
  } cases[] = {{"12.htm", "12"}, {"index", "index"}, {"a.b.htm", "a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page_file);
    // Runs append, so the statement of the case before would still be in front. On the first pass
    // there is nothing to remove, and the result is ignored.
    std::remove(dir_.File("pcboard.sql").c_str());
    MakeArea(testsupport::CrLfLines({Entry("F.ZIP", "1", "01-01-01", "x")}),
             c.page_file);
    Run();
    EXPECT_EQ(Sql(),
              Statement("'" + c.area + "','F.ZIP','1','01-01-01','x<br>'"));
  }
}

TEST_F(SqlRun, SecondRunAppendsToWhatTheFileHolds) {
  MakeArea(testsupport::CrLfLines({Entry("F.ZIP", "1", "01-01-01", "x")}));
  testsupport::WriteFile(dir_.File("pcboard.sql"), "-- earlier statements\r\n");
  Run();
  Run();
  const std::string statement =
      Statement("'12','F.ZIP','1','01-01-01','x<br>'");
  // The same listing run twice gives the same statement twice: nothing is replaced or merged, and
  // the text already there stays in front.
  EXPECT_EQ(Sql(), "-- earlier statements\r\n" + statement + statement);
}

TEST_F(SqlRun, EmptyListingCreatesAnEmptyFile) {
  // Two ways to have no entries: a listing of no lines at all, shorter than the two header lines
  // announced, and one that is used up by its header.
  for (const std::string& listing :
       {std::string(), testsupport::CrLfLines({"Header one", "Header two"})}) {
    SCOPED_TRACE(listing);
    std::remove(dir_.File("pcboard.sql").c_str());
    MakeArea(listing, "12.htm", 2);
    Run();
    ASSERT_TRUE(testsupport::FileExists(dir_.File("pcboard.sql")));
    EXPECT_EQ(Sql(), "");
  }
}

TEST_F(SqlRun, OnlyTheOptionWordInParameterTwoOrThreeSwitchesItOn) {
  MakeArea(testsupport::CrLfLines({Entry("F.ZIP", "1", "01-01-01", "x")}));
  Run({"1.dat"});
  // "1.dat" is parameter one. A longer word or a leading dash is not the option, and in the next
  // run the right word stands in parameter four.
  Run({"1.dat", "sqlx", "-sql"});
  Run({"1.dat", "x", "y", "sql"});
  // One check covers all three runs, since nothing removes the file between them.
  EXPECT_FALSE(testsupport::FileExists(dir_.File("pcboard.sql")));
  // Parameter three, in mixed case: the case of the word does not matter.
  Run({"1.dat", "x", "Sql"});
  EXPECT_EQ(Sql(), Statement("'12','F.ZIP','1','01-01-01','x<br>'"));
}

TEST_F(SqlRun, ContinuationLinesOnlyGiveOneStatementWithEmptyFields) {
  // The one header line is skipped, so the listing proper starts with a continuation line. Name,
  // size and date stay empty, but the area name is still filled in.
  MakeArea(testsupport::CrLfLines({"Header", Continuation("one"),
                                   kEmptyContinuation, Continuation("two")}),
           "12.htm", 1);
  Run();
  EXPECT_EQ(Sql(), Statement("'12','','','','one<br><br><br>two<br>'"));
}

TEST_F(SqlRun, ContinuationLinesBeforeTheFirstEntryComeFirst) {
  MakeArea(testsupport::CrLfLines(
      {Continuation("Welcome"), "", Entry("A.ZIP", "10", "01-01-01", "a"),
       Continuation("more a"), Entry("B.ZIP", "20", "02-02-02", "b")}));
  Run();
  // The empty line is a continuation line with an empty description.
  EXPECT_EQ(Sql(),
            Statement("'12','','','','Welcome<br><br><br>'") +
                Statement("'12','A.ZIP','10','01-01-01','a<br>more a<br>'") +
                Statement("'12','B.ZIP','20','02-02-02','b<br>'"));
}

TEST_F(SqlRun, LongDescriptionOfTheLastEntryIsWrittenWhole) {
  std::vector<std::string> lines = {Entry("L.ZIP", "1", "01-01-01", "start")};
  std::string description = "start<br>";
  // Twenty lines of 66 or 67 characters make a description of 1419 characters with the breaks. No
  // entry follows, so the end of the listing has to complete the statement.
  for (int i = 0; i < 20; ++i) {
    const std::string text = "line " + std::to_string(i) + std::string(60, '=');
    lines.push_back(Continuation(text));
    description += text + "<br>";
  }
  MakeArea(testsupport::CrLfLines(lines));
  Run();
  EXPECT_EQ(Sql(),
            Statement("'12','L.ZIP','1','01-01-01','" + description + "'"));
}

TEST_F(SqlRun, UnwritableSqlOutputEndsTheRunBeforeThePageIsMade) {
  MakeArea(testsupport::CrLfLines({Entry("F.ZIP", "1", "01-01-01", "x")}));
  testsupport::WriteFile(dir_.File("pcboard.sql"), "kept\r\n");
  // Mode 0444 stops writing only for an ordinary user; root passes over it, and the run would then
  // succeed.
  ASSERT_EQ(chmod(dir_.File("pcboard.sql").c_str(), 0444), 0);
  // Started directly, because Run insists on exit code 0 and a valid page.
  const testsupport::RunResult run =
      testsupport::RunProgram(QUILLDEX_BIN, {"1.dat", "sql"}, dir_.path());
  EXPECT_EQ(run.exit_code, 217);
  EXPECT_NE(run.out.find("EInOutError : Access denied"), std::string::npos)
      << run.out;
  EXPECT_EQ(Sql(), "kept\r\n");
  EXPECT_FALSE(testsupport::FileExists(dir_.File("12.htm")));
}

TEST_F(SqlRun, StatementsStayWhenTheFooterIncludeIsMissing) {
  MakeArea(testsupport::CrLfLines({Entry("A.ZIP", "1", "01-01-01", "a"),
                                   Entry("B.ZIP", "2", "02-02-02", "b")}));
  // Has to follow MakeArea, which writes this file.
  std::remove(dir_.File("include.cfg").c_str());
  const testsupport::RunResult run =
      testsupport::RunProgram(QUILLDEX_BIN, {"1.dat", "sql"}, dir_.path());
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  // The failed run takes nothing back: both statements are there, whole and in order.
  EXPECT_EQ(Sql(), Statement("'12','A.ZIP','1','01-01-01','a<br>'") +
                       Statement("'12','B.ZIP','2','02-02-02','b<br>'"));
}

}  // namespace
