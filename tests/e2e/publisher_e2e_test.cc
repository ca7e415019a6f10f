// The board publisher end to end: the built quilldex-publish run on boards
// in a fresh folder, with the built quilldex and corvine.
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

namespace fs = std::filesystem;

// Runs the built publisher as a child process against small boards written to a temporary folder,
// then judges it by exit code, output text and the files left behind. A typical test builds a
// board, calls Publish or one of the special runners for pipes, terminals and closed streams, and
// compares pages, SQL statements or messages with literals or with what corvine and quilldex make
// by hand. State lives on disk: corvine writes the numbered .dat files, quilldex turns them into
// pages, and later runs in the same test build on what earlier ones left. The order of the runs
// within a test therefore matters.
const std::string kBuild = testsupport::BuildDir();

// Takes the arguments as a user would type them. `cwd` matters as much as they do, because most
// tests name board.cfg, the web root or the work folder relative to it.
testsupport::RunResult Publish(const std::vector<std::string>& args,
                               const std::string& cwd) {
  return testsupport::PublishBoard(args, cwd);
}

using testsupport::CopyExampleBoard;
using testsupport::ExpectNoTemporaryFiles;
using testsupport::MakeBigBoard;

// The web root test compares this list as an ordered sequence and takes its first element for the
// dot file, so the order of the names is part of what callers rely on.
std::vector<std::string> Names(const std::string& folder) {
  return testsupport::NamesIn(folder);
}

// Gives the complete expected output of a run that makes all five example areas. `first` is
// whatever precedes the area lines and must bring its own newline, as in "corvine: 5 area files
// from DIR.LST\n". For n = 3 the loop adds "3.dat: 3.htm made\n"; the board pages and the totals
// close the text. Runs that skip or fail areas cannot use it, since the totals are fixed at 5
// made.
std::string ExampleRunLines(std::string_view first) {
  std::string text(first);
  for (int n = 1; n <= 5; ++n) {
    text += std::to_string(n) + ".dat: " + std::to_string(n) + ".htm made\n";
  }
  return text +
         "search.htm made: 31 files\nindex.htm made\nnew.htm made: 0 new "
         "files\n"
         "5 areas: 5 made, 0 without update, 0 failed\n";
}

// Three runs share one board and depend on their order: the first makes everything, the second
// finds nothing changed, and the third follows a touched configuration. A second copy of the
// board, worked by hand, supplies the reference pages.
TEST(PublisherRun, MakesEveryAreaInNumberOrderAsTheProgramsDoByHand) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  CopyExampleBoard(board);
  const testsupport::RunResult run = Publish({"board.cfg"}, board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // Comparing the whole output, and not fragments of it, also pins the order of the lines and
  // rules out extra ones.
  EXPECT_EQ(run.out, ExampleRunLines("corvine: 5 area files from DIR.LST\n"));
  EXPECT_EQ(run.err, "");
  ExpectNoTemporaryFiles(board);

  // The same board by hand: corvine, then quilldex per area, with the row
  // ids and the rows per page that the publisher gives it.
  const std::string by_hand = dir.File("by-hand");
  CopyExampleBoard(by_hand);
  // corvine has to run first here, because it writes the 1.dat to 5.dat files that the quilldex
  // loop below names as arguments.
  ASSERT_EQ(
      testsupport::RunProgram(CORVINE_BIN, {"board.cfg"}, by_hand).exit_code,
      0);
  for (int n = 1; n <= 5; ++n) {
    const std::string dat = std::to_string(n) + ".dat";
    // Going through env sets the two variables for this one child and leaves the environment of
    // the test process untouched. Without them the pages could differ from the publisher's in row
    // ids or in where a page is split.
    ASSERT_EQ(testsupport::RunProgram(
                  "/usr/bin/env",
                  {"QUILLDEX_ROW_IDS=1", "QUILLDEX_ROWS_PER_PAGE=1000",
                   QUILLDEX_BIN, dat},
                  by_hand)
                  .exit_code,
              0);
    const std::string page = std::to_string(n) + ".htm";
    EXPECT_EQ(testsupport::ReadFile(board + "/" + page),
              testsupport::ReadFile(by_hand + "/" + page))
        << page;
  }

  // Again with noforce: corvine is not due, no listing changed.
  const testsupport::RunResult again = Publish({"board.cfg", "NOFORCE"}, board);
  // The word was given in capitals here and in small letters in the next run, so both spellings
  // have to be understood.
  EXPECT_EQ(again.exit_code, 0) << again.err;
  std::string skipped;
  for (int n = 1; n <= 5; ++n) {
    skipped += std::to_string(n) + ".dat: no update, page kept\n";
  }
  // There is no corvine line at the front, and the search, index and new-files pages are still
  // reported as made although no area page was. The totals move from 5 made to 5 without update.
  EXPECT_EQ(again.out, skipped +
                           "search.htm made: 31 files\nindex.htm made\n"
                           "new.htm made: 0 new files\n"
                           "5 areas: 0 made, 5 without update, 0 failed\n");

  // A newer configuration brings corvine back, and noforce is left out.
  testsupport::SetMtime(board + "/board.cfg", std::time(nullptr) + 10);
  // The time set above lies ten seconds ahead, so the configuration is clearly newer than area
  // files written a moment ago, even where file times are coarse. Starting in "/" with absolute
  // names shows that the work folder comes from -o and not from the current folder.
  const testsupport::RunResult after_change =
      Publish({"-o", board, board + "/board.cfg", "noforce"}, "/");
  EXPECT_EQ(after_change.exit_code, 0) << after_change.err;
  EXPECT_EQ(after_change.out,
            ExampleRunLines("corvine: 5 area files from DIR.LST\nnoforce left "
                            "out this time: the area "
                            "files were just written anew\n"));
}

TEST(PublisherRun, NamesWithBlanksReachTheProgramsWhole) {
  // The programs get each name as one argument, however it is passed on
  // (a command line to split on Windows): the configuration's name as
  // given, then as an absolute name with -o, in folders with blanks.
  testsupport::TempDir dir;
  const std::string board = dir.File("a board");
  CopyExampleBoard(board);
  // The folder already has a blank in its name; this gives the configuration file one too, so both
  // the argument and the path around it would break if split.
  fs::rename(board + "/board.cfg", board + "/my board.cfg");
  const testsupport::RunResult run =
      Publish({"-j", "4", "my board.cfg", "sql"}, board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // The sql word adds pcboard.sql but no line of its own to the output, so the same expected text
  // serves with and without it.
  EXPECT_EQ(run.out, ExampleRunLines("corvine: 5 area files from DIR.LST\n"));
  EXPECT_TRUE(testsupport::ReadFile(board + "/pcboard.sql")
                  .starts_with("INSERT INTO `pcboard` VALUES ('1',"));
  ExpectNoTemporaryFiles(board);

  // The configuration has not changed since the last run, yet a corvine line is expected: -c
  // brings corvine back regardless of file times.
  const testsupport::RunResult again =
      Publish({"-c", "-o", board, board + "/my board.cfg"}, dir.path());
  ASSERT_EQ(again.exit_code, 0) << again.out << again.err;
  EXPECT_EQ(again.out, ExampleRunLines("corvine: 5 area files from DIR.LST\n"));
}

// Two listings are taken away after the board is copied. The run must carry on past both failures,
// show each program's message under its own area, and still print the areas in number order
// although three run side by side.
TEST(PublisherRun, NamesFailedAreasAndWhatTheProgramSaid) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // DIR.LST still names the removed listings, so corvine writes five area files as before and the
  // failure shows up only when quilldex reads 2.dat and 4.dat.
  fs::remove(dir.File("dirs/DIR2"));
  fs::remove(dir.File("dirs/DIR4"));
  const testsupport::RunResult run =
      Publish({"-j", "3", "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  // The totals must add up: 3 made, 0 without update and 2 failed are the 5 areas. The search page
  // counts 23 files where the full example board has 31, so failed areas contribute nothing to it.
  EXPECT_EQ(run.out,
            "corvine: 5 area files from DIR.LST\n"
            "1.dat: 1.htm made\n"
            "2.dat: FAILED (exit 1)\n"
            "  dirs\\DIR2 stated in 2.dat doesnt exist\n"
            "3.dat: 3.htm made\n"
            "4.dat: FAILED (exit 1)\n"
            "  dirs\\DIR4 stated in 4.dat doesnt exist\n"
            "5.dat: 5.htm made\n"
            "search.htm made: 23 files\n"
            "index.htm made\nnew.htm made: 0 new files\n"
            "5 areas: 3 made, 0 without update, 2 failed\n");
  EXPECT_EQ(run.err, "quilldex-publish: failed areas: 2 4 (see " +
                         testsupport::PathAsProgramsNameIt(dir.path()) +
                         "/error.txt)\n");
  // Runs side by side log in the order they fail.
  const std::string log = testsupport::ReadFile(dir.File("error.txt"));
  // Counting line ends first proves there are exactly two log lines; the loop then looks for each
  // of them once, wherever it stands, because areas 2 and 4 may fail in either order.
  EXPECT_EQ(testsupport::CountOf(log, "\r\n"), 2u) << log;
  for (const char* line : {" - dirs\\DIR2 stated in 2.dat doesnt exist\r\n",
                           " - dirs\\DIR4 stated in 4.dat doesnt exist\r\n"}) {
    EXPECT_EQ(testsupport::CountOf(log, testsupport::Today() + line), 1u)
        << log;
  }
}

// With DIR.LST gone corvine itself fails. Its message goes to standard error, indented under the
// publisher's own line, and standard output stays empty because no area was reached.
TEST(PublisherRun, CorvineFailureStopsBeforeAnyArea) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  fs::remove(dir.File("DIR.LST"));
  const testsupport::RunResult run = Publish({"board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quilldex-publish: corvine failed (exit 1) on board.cfg:\n"
            "  DIR.LST doesnt exist, check board.cfg\n");
  // No area file means that nothing was left for quilldex to work on.
  EXPECT_FALSE(testsupport::FileExists(dir.File("1.dat")));
}

// Exit code 2 is kept for a command line that cannot be carried out, as against 1 for a run whose
// areas or programs failed. The cases share one board, which must come out of them untouched.
TEST(PublisherRun, WrongCommandLinesEndWithTwo) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // An existing folder without programs in it, so that the first case fails on the missing
  // quilldex and not on a missing folder.
  fs::create_directory(dir.File("empty"));
  // Each case pairs a command line with the first line of standard error it must give. The last
  // case makes the web root and the work folder the same directory, which would put area files and
  // configuration among the served pages.
  const struct {
    std::vector<std::string> args;
    std::string first_error_line;
  } kCases[] = {
      {{"-b", dir.File("empty"), "board.cfg"},
       "quilldex-publish: cannot find the program quilldex (give its folder "
       "with -b)"},
      {{"none.cfg"}, "quilldex-publish: configuration file none.cfg not found"},
      {{"board.cfg", "fast"},
       "quilldex-publish: \"fast\" is neither noforce nor sql (\"board.cfg\" "
       "was taken as CONFIG, the configuration file, which comes first)"},
      {{"-j", "0", "board.cfg"},
       "quilldex-publish: -j wants a whole number from 1 to 256, not \"0\""},
      {{"-w", dir.path(), "board.cfg"},
       ("quilldex-publish: the web root " +
        testsupport::PathAsProgramsNameIt(dir.path()) +
        " must not hold the work folder " +
        testsupport::PathAsProgramsNameIt(dir.path()) +
        ": the work files would be served")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first_error_line);
    const testsupport::RunResult run = Publish(c.args, dir.path());
    EXPECT_EQ(run.exit_code, 2);
    // Only the first line is held to exact wording; what follows it may change freely. If the text
    // has no newline, find gives npos and substr takes all of it, so a one-line message compares
    // correctly as well.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_error_line);
    EXPECT_EQ(run.out, "");
  }
  // Checked once after the loop: had a rejected command line got as far as corvine, 1.dat would be
  // here.
  EXPECT_FALSE(testsupport::FileExists(dir.File("1.dat")));
  // Help that was asked for is a success: exit code 0 and the usage text on standard output, where
  // the rejected command lines above must print nothing.
  const testsupport::RunResult help = Publish({"-h"}, dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quilldex-publish [OPTIONS] CONFIG"))
      << help.out;
}

// Twelve areas are needed to tell number order from name order: sorted as text, 10.dat would come
// before 2.dat. The expected output counts from 1 to 12 in a plain loop.
TEST(PublisherRun, AreasInNumberOrderAndLeftOverAreaFilesNoted) {
  testsupport::TempDir dir;
  MakeBigBoard(dir.path(), 12);
  // A name with a leading zero and contents that are no area file. The exact output below does not
  // mention it, so it must be passed over without even the note that 14.dat gets.
  testsupport::WriteFile(dir.File("014.dat"), "not an area file");
  // 14.dat: a left-over of a board with more areas. DIR.LST is the board:
  // it is noted and not published.
  testsupport::WriteFile(
      dir.File("14.dat"),
      testsupport::CrLfLines({"dirs\\DIR1", "Old area", "NOBACK", "0", "14.htm",
                              "/f/", "Back", "index.htm", "4"}));
  const testsupport::RunResult run =
      Publish({"-c", "-j", "4", "board.cfg"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string want =
      "corvine: 12 area files from DIR.LST\n"
      "note: 14.dat is left from an earlier board with more areas: not "
      "published\n";
  for (int n = 1; n <= 12; ++n) {
    want += std::to_string(n) + ".dat: " + std::to_string(n) + ".htm made\n";
  }
  want +=
      "search.htm made: 78 files\nindex.htm made\nnew.htm made: 0 new files\n"
      "12 areas: 12 made, 0 without update, 0 failed\n";
  EXPECT_EQ(run.out, want);
  // Although 14.dat is a well-formed area file with an existing listing, its page must not appear;
  // the note in the output is all that comes of it.
  EXPECT_FALSE(testsupport::FileExists(dir.File("14.htm")));
}

// The run with one job is the reference for the run with eight. Finishing order varies between
// parallel areas, so equal files show that statements are put together by area number and not by
// who finished first.
TEST(PublisherSql, EightAtATimeGiveTheSameStatementsAsOne) {
  testsupport::TempDir dir;
  MakeBigBoard(dir.path(), 40);
  const testsupport::RunResult one =
      Publish({"-c", "-j", "1", "board.cfg", "sql"}, dir.path());
  ASSERT_EQ(one.exit_code, 0) << one.err;
  const std::string statements = testsupport::ReadFile(dir.File("pcboard.sql"));
  // Taken away so that the comparison further down reads what the second run wrote and not what
  // the first one left.
  fs::remove(dir.File("pcboard.sql"));
  const testsupport::RunResult eight =
      Publish({"-c", "-j", "8", "board.cfg", "sql"}, dir.path());
  ASSERT_EQ(eight.exit_code, 0) << eight.err;
  // The messages must not show the number of jobs either: both outputs are equal down to the last
  // character.
  EXPECT_EQ(eight.out, one.out);
  EXPECT_EQ(testsupport::ReadFile(dir.File("pcboard.sql")), statements);
  ExpectNoTemporaryFiles(dir.path());

  // The statements are quilldex's own, area by area in number order.
  std::string by_hand;
  for (int n = 1; n <= 40; ++n) {
    // quilldex adds to a pcboard.sql that is already there. Removing it before each area leaves
    // the statements of that one area to be read and appended to `by_hand`. The publisher's file
    // goes in the first round, after its text was saved in `statements`.
    fs::remove(dir.File("pcboard.sql"));
    ASSERT_EQ(testsupport::RunProgram(
                  QUILLDEX_BIN, {std::to_string(n) + ".dat", "sql"}, dir.path())
                  .exit_code,
              0);
    by_hand += testsupport::ReadFile(dir.File("pcboard.sql"));
  }
  EXPECT_EQ(statements, by_hand);
  // Two empty texts would also be equal; this keeps the comparisons above from passing without any
  // statements.
  EXPECT_GT(statements.size(), 1000u);
}

// A normal run comes first because it creates the area files, of which 3.dat is then replaced by
// one naming a listing that does not exist.
TEST(PublisherSql, AFailedAreaAddsNoStatements) {
  testsupport::TempDir dir;
  MakeBigBoard(dir.path(), 6);
  ASSERT_EQ(Publish({"-c", "board.cfg"}, dir.path()).exit_code, 0);
  // Area 3's listing is gone: its run fails.
  testsupport::WriteFile(
      dir.File("3.dat"),
      testsupport::CrLfLines({"dirs\\NONE", "Gone", "NOBACK", "0", "3.htm",
                              "/f/", "Back", "index.htm", "4"}));
  // -k keeps the area files as they are, so the edited 3.dat is the one that gets used. Eight jobs
  // for six areas lets all of them be under way together when area 3 fails.
  const testsupport::RunResult run =
      Publish({"-k", "-j", "8", "board.cfg", "sql"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  const std::string statements = testsupport::ReadFile(dir.File("pcboard.sql"));
  // The area number is the first value of a statement, which makes this prefix enough to find one
  // belonging to area 3. The next two checks take an area before and one after the failed one, so
  // a run that stopped at 3 would be caught too.
  EXPECT_EQ(statements.find("INSERT INTO `pcboard` VALUES ('3',"),
            std::string::npos);
  EXPECT_NE(statements.find("INSERT INTO `pcboard` VALUES ('2',"),
            std::string::npos);
  EXPECT_NE(statements.find("INSERT INTO `pcboard` VALUES ('6',"),
            std::string::npos);
  // Its run logged into the work folder's run log.
  EXPECT_EQ(
      testsupport::ReadFile(dir.File("error.txt")),
      testsupport::Today() + " - dirs\\NONE stated in 3.dat doesnt exist\r\n");
  ExpectNoTemporaryFiles(dir.path());
}

// Runs the publisher with standard output into a pipe whose reader reads
// one line and goes away, as "| head -1" does; or, with `signal_number`,
// sends it that signal after the first line and reads on to the end.
testsupport::RunResult PublishIntoClosedPipe(
    const std::vector<std::string>& args, const std::string& cwd,
    int signal_number = 0) {
  // The program folder goes in front, so the caller's list holds just the options under test and
  // the configuration.
  std::vector<std::string> all = {"-b", kBuild};
  all.insert(all.end(), args.begin(), args.end());
  testsupport::StartedProgram publisher(PUBLISHER_BIN, all, cwd);
  std::string first_line;
  char c;
  // Reading one byte at a time takes nothing beyond the first newline out of the pipe, so the
  // remaining output is still there for Finish. The loop also ends when read gives 0 or an error,
  // in which case the line stays incomplete or empty.
  while (read(publisher.out_fd(), &c, 1) == 1) {
    first_line += c;
    if (c == '\n') break;
  }
  if (signal_number != 0) {
    // Having seen a complete line, the signal arrives at a publisher that is already running and
    // has printed its first message.
    kill(publisher.pid(), signal_number);
  } else {
    // Closing the reading end makes the publisher's later writes to standard output fail, which is
    // the condition under test.
    publisher.CloseOut();
  }
  testsupport::RunResult result = publisher.Finish();
  // Puts the line read by hand back in front of whatever Finish collected. After a closed pipe the
  // result should be that first line alone.
  result.out = first_line + result.out;
  return result;
}

// Sixty areas with four jobs leave plenty of work not yet started when the reader goes away. Which
// areas get done depends on timing, so the checks state what must hold for whichever pages exist
// instead of naming them.
TEST(PublisherRun, AClosedPipeLeavesNoAreaHalfMadeAndNoTemporaryFile) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  MakeBigBoard(board, 60);
  const testsupport::RunResult run =
      PublishIntoClosedPipe({"-c", "-j", "4", "board.cfg", "sql"}, board);
  EXPECT_EQ(run.exit_code, 1) << run.err;
  // The reader took one line and left, so the expected text is the corvine line only, whatever
  // else the publisher tried to print.
  EXPECT_EQ(run.out, "corvine: 60 area files from DIR.LST\n");
  EXPECT_EQ(run.err,
            "quilldex-publish: standard output was closed: the areas under way "
            "were finished, no other area was started\n");
  // The areas not made stay due, as corvine wrote them anew.
  ExpectNoTemporaryFiles(board, true);
  // Each page is whole, and pcboard.sql holds whole statements of exactly
  // the areas whose pages were made, in area order.
  int pages = 0;
  std::string statements_by_hand;
  for (int n = 1; n <= 60; ++n) {
    const std::string page = board + "/" + std::to_string(n) + ".htm";
    // An area that was not started has no page, which is allowed here. A page that does exist must
    // be complete.
    if (!testsupport::FileExists(page)) continue;
    ++pages;
    // The closing tag is the last thing in a finished page, so its presence at the very end rules
    // out one that was cut off.
    EXPECT_TRUE(testsupport::ReadFile(page).ends_with("</html>\r\n")) << page;
  }
  // Were all 60 pages made, the publisher would have ignored the closed pipe.
  EXPECT_LT(pages, 60);
  // The file may be missing if the run ended before any statements were put together, so its
  // absence is no failure.
  if (testsupport::FileExists(board + "/pcboard.sql")) {
    const std::string statements =
        testsupport::ReadFile(board + "/pcboard.sql");
    // Both line ends are accepted. On failure the message shows at most the last 80 characters;
    // the size test matters because the subtraction is unsigned: for 50 characters, 50 - 80 would
    // wrap to a huge start position and substr would throw.
    EXPECT_TRUE(statements.ends_with(");\r\n") || statements.ends_with(");\n"))
        << statements.substr(statements.size() > 80 ? statements.size() - 80
                                                    : 0);
  }
}

// Unlike the closed pipe, standard output stays open, so the report can be compared with the disk:
// the pages present must be exactly the ones reported as made.
TEST(PublisherRun, AStopSignalFinishesTheAreasUnderWayAndStartsNoOther) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "POSIX signals: Windows has no SIGTERM, and its Ctrl-C "
                    "and Ctrl-Break are console events that a test cannot "
                    "send to a program under Wine that has no console";
  }
  // A new board for each signal, since pages from the first round would spoil the comparison
  // between reported and existing pages in the second.
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    testsupport::TempDir dir;
    const std::string board = dir.File("board");
    MakeBigBoard(board, 60);
    const testsupport::RunResult run = PublishIntoClosedPipe(
        {"-c", "-j", "4", "board.cfg", "sql"}, board, signal_number);
    // The shell's convention for a program ended by a signal: SIGINT is 2 and gives 130, SIGTERM
    // is 15 and gives 143.
    EXPECT_EQ(run.exit_code, 128 + signal_number) << run.out << run.err;
    EXPECT_EQ(run.err, "quilldex-publish: stopped by signal " +
                           std::to_string(signal_number) +
                           ": the areas under way were finished, no other "
                           "area was started\n");
    ExpectNoTemporaryFiles(board, true);
    // Every area reported is whole, the others were not started.
    int made = 0;
    for (int n = 1; n <= 60; ++n) {
      const std::string page = board + "/" + std::to_string(n) + ".htm";
      // Searching for both numbers avoids false hits. For n = 1 the text is "1.dat: 1.htm made",
      // which does not occur inside "11.dat: 11.htm made", because there "1.dat: " is followed by
      // "11.htm".
      const bool reported =
          run.out.find(std::to_string(n) + ".dat: " + std::to_string(n) +
                       ".htm made\n") != std::string::npos;
      // Checked in both directions: a page without a report is as wrong as a report without a
      // page.
      EXPECT_EQ(testsupport::FileExists(page), reported) << page;
      if (!reported) continue;
      ++made;
      EXPECT_TRUE(testsupport::ReadFile(page).ends_with("</html>\r\n")) << page;
    }
    EXPECT_LT(made, 60);
    // Even a stopped run ends with its totals. They name all 60 areas of the board but count just
    // the finished ones as made, and areas that were not started are not counted as failed.
    EXPECT_NE(run.out.find("60 areas: " + std::to_string(made) +
                           " made, 0 "
                           "without update, 0 failed\n"),
              std::string::npos)
        << run.out;
  }
}

// Runs the publisher with its standard output on a terminal and gives what
// the terminal got.
testsupport::RunResult PublishOnTerminal(const std::vector<std::string>& args,
                                         const std::string& cwd) {
  testsupport::RunResult result;
  // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process
  // itself.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  // The slave side can be opened only after grantpt and unlockpt. If a step fails, the result goes
  // back as it was constructed, without any output.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    return result;
  std::vector<std::string> all = {"-b", kBuild};
  all.insert(all.end(), args.begin(), args.end());
  testsupport::RunOptions options;
  // The child's standard output is opened by the name of the terminal's slave side, which makes it
  // a real terminal to the publisher, while the test reads the same bytes from the master side.
  options.out = {testsupport::Sink::kFile, ptsname(master)};
  // Error messages are kept off the terminal, so the text that is read holds standard output
  // alone.
  options.err = testsupport::Sink::kNullDevice;
  testsupport::StartedProgram publisher(PUBLISHER_BIN, all, cwd, options);
  char chunk[4096];
  while (true) {
    // Reading goes on while the publisher runs. Waiting for its end first could hang, since a
    // terminal buffers a limited amount and a writer blocks once it is full.
    const ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;  // EIO once the last writer closed the terminal
    result.out.append(chunk, static_cast<std::size_t>(n));
  }
  close(master);
  // Only the exit code is taken from Finish; the output was already gathered from the master side.
  result.exit_code = publisher.Finish().exit_code;
  return result;
}

// On a terminal, finished areas show up as a count that is rewritten in place, while a failure
// still gets a line of its own. One listing is removed so that both forms occur in the same run.
TEST(PublisherRun, OnATerminalOneProgressLineStandsInForTheAreaLines) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "a pseudo-terminal: a Windows program under Wine takes "
                    "it for no console";
  }
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  fs::remove(dir.File("dirs/DIR3"));
  const testsupport::RunResult run =
      PublishOnTerminal({"board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  // The terminal turns "\n" into "\r\n".
  EXPECT_EQ(run.out.find("1.dat: 1.htm made"), std::string::npos) << run.out;
  // The line shows the count as the areas come; two areas that end
  // together move it on by two.
  const std::size_t failed_area = run.out.find("3.dat: FAILED");
  // "\r" returns to the start of the line and "\x1b[K" erases to its end, so each new text
  // overwrites the last count. A missing progress line makes find give npos, the largest value,
  // and the comparison fails.
  EXPECT_LT(run.out.find("\r\x1b[Kareas 0 of 5 done, 0 failed"), failed_area)
      << run.out;
  // The failure line first wipes the progress line and then ends with a newline, so it stays on
  // the screen while the count continues below it.
  EXPECT_NE(run.out.find("\r\x1b[K3.dat: FAILED (exit 1)\r\n"),
            std::string::npos)
      << run.out;
  // Done includes failed: 4 made and 1 failed give 5 of 5. The newline after this last count keeps
  // it visible above the totals.
  EXPECT_NE(run.out.find("\r\x1b[Kareas 5 of 5 done, 1 failed\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(
      run.out.ends_with("5 areas: 4 made, 0 without update, 1 failed\r\n"))
      << run.out;
}

// Shell scripts stand in for corvine and quilldex and record the variables they were started with.
// That shows which settings each program gets, independent of what the real programs do with them.
TEST(PublisherRun, DrivesAndCodePageReachTheProgramsEnvironment) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "its stand-ins for the programs are shell scripts, which "
                    "Windows cannot start as programs";
  }
  testsupport::TempDir dir;
  // Stub programs that write down their environment.
  const std::string stubs = dir.File("stubs");
  fs::create_directory(stubs);
  // The form ${NAME-unset} prints "unset" only for a variable that does not exist, so one that
  // exists but is empty would show as an empty field. The two drive variables have no such
  // default, because both are expected to be set.
  const std::string record =
      "printf '%s|%s|%s|%s|%s\\n' \"$QUILLDEX_DRIVE_C\" \"$QUILLDEX_DRIVE_D\" "
      "\"${QUILLDEX_CODEPAGE-unset}\" \"${QUILLDEX_ROW_IDS-unset}\" "
      "\"${QUILLDEX_ROWS_PER_PAGE-unset}\"";
  const std::string board = dir.File("board");
  // quilldex runs in a folder of the area's own: it writes down its
  // environment in the board's folder, named in full.
  testsupport::WriteFile(stubs + "/corvine",
                         "#!/bin/sh\n" + record +
                             " > corvine-env.txt\n"
                             "printf "
                             "'x\\r\\nT\\r\\nNOBACK\\r\\n0\\r\\n1."
                             "htm\\r\\n\\r\\n\\r\\n\\r\\n0\\r\\n' > 1.dat\n");
  // Besides its record, this script writes a 1.htm into the folder it runs in, the page named in
  // the 1.dat of the corvine script, so that the publisher finds the page it expects.
  testsupport::WriteFile(stubs + "/quilldex", "#!/bin/sh\n" + record + " > '" +
                                                  board +
                                                  "/quilldex-env.txt'\n"
                                                  "printf page > 1.htm\n");
  // Both scripts are started as programs, which needs the execute permission on each.
  chmod((stubs + "/corvine").c_str(), 0755);
  chmod((stubs + "/quilldex").c_str(), 0755);
  fs::create_directory(board);
  // One drive folder is given relative to the board and the other as an absolute name, and the
  // letters come in both cases ("c=" and "D="). The records must show absolute folders under the
  // capital-letter variables either way.
  fs::create_directory(board + "/drive-d");
  fs::create_directory(dir.File("cdrive"));
  // A single line is enough, as the script in corvine's place does not read the configuration.
  testsupport::WriteFile(board + "/board.cfg", "DIR.LST\r\n");
  testsupport::WriteFile(board + "/DIR.LST",
                         testsupport::DirListRecord("x", "T"));
  const testsupport::RunResult run = testsupport::RunProgram(
      PUBLISHER_BIN,
      {"-b", stubs, "-c", "-d", "c=" + dir.File("cdrive"), "-d", "D=drive-d",
       "-u", "850", "--rows-per-page", "250", "board.cfg"},
      board);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // Both folders made absolute: the programs run in the work folder. Row
  // ids and the rows of a page are quilldex's alone.
  const std::string d = board + "/drive-d";
  // corvine gets the two drive folders; the code page and the row settings must not be set for it
  // at all.
  EXPECT_EQ(testsupport::ReadFile(board + "/corvine-env.txt"),
            dir.File("cdrive") + "|" + d + "|unset|unset|unset\n");
  // 850 comes from -u and 250 from --rows-per-page. The 1 is the row-id switch, which no option on
  // this command line asked for.
  EXPECT_EQ(testsupport::ReadFile(board + "/quilldex-env.txt"),
            dir.File("cdrive") + "|" + d + "|850|1|250\n");
}

}  // namespace

namespace {

// With a separate web root, pages and their files go there while configuration, listings, area
// files and SQL stay in the work folder. The exact list of names proves both that nothing is
// missing and that nothing extra is served.
TEST(PublisherWebRoot, HoldsOnlyWhatIsServed) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  CopyExampleBoard(board);
  testsupport::WriteFile(dir.File("site.css"), "body { color: black }\n");
  const std::string web = dir.File("web");
  const testsupport::RunResult run =
      Publish({"-o", "board", "-w", "web", "--asset", "site.css", "-j", "4",
               "board/board.cfg", "sql"},
              dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // The search data's name is its content's hash.
  std::vector<std::string> served = Names(web);
  // Part of this name depends on the content, so it is matched by its beginning and end and taken
  // out of the list before the comparison with fixed names.
  const auto data =
      std::find_if(served.begin(), served.end(), [](const std::string& name) {
        return name.starts_with("search-") && name.ends_with(".js");
      });
  ASSERT_NE(data, served.end());
  served.erase(data);
  // The mark of the board that publishes there: its id alone, no page.
  ASSERT_FALSE(served.empty());
  // A dot sorts before digits and letters in ASCII, which is why the mark stands first in an
  // ordered list. It is removed next, leaving just the names a visitor would ask for.
  EXPECT_EQ(served.front(), ".quilldex-board");
  EXPECT_EQ(testsupport::ReadFile(web + "/.quilldex-board"),
            testsupport::ReadFile(board + "/.quilldex-publish/board-id"));
  served.erase(served.begin());
  EXPECT_EQ(served,
            (std::vector<std::string>{"1.htm", "2.htm", "3.htm", "4.htm",
                                      "5.htm", "index.htm", "new.htm",
                                      "paper.gif", "search.htm", "site.css"}));
  // The background picture was not given as an asset, yet it has to arrive with the pages,
  // unchanged.
  EXPECT_EQ(testsupport::ReadFile(web + "/paper.gif"),
            testsupport::ReadFile(board + "/paper.gif"));
  EXPECT_EQ(testsupport::ReadFile(web + "/site.css"),
            "body { color: black }\n");
  // No page stays in the work folder; the work files stay there.
  for (const std::string& name : Names(board)) {
    EXPECT_FALSE(name.ends_with(".htm")) << name;
  }
  EXPECT_TRUE(testsupport::FileExists(board + "/pcboard.sql"));
  ExpectNoTemporaryFiles(board);

  // A work file is never served, not even when named as an asset.
  for (const char* work_file :
       {"board/board.cfg", "board/DIR.LST", "board/1.dat", "board/dirs/DIR3",
        "board/quilldex.cfg", "board/pcboard.sql"}) {
    SCOPED_TRACE(work_file);
    // The command line is valid apart from the asset, so exit code 2 together with the message
    // shows that the choice of file was the reason for turning it down.
    const testsupport::RunResult refused = Publish(
        {"-o", "board", "-w", "web", "--asset", work_file, "board/board.cfg"},
        dir.path());
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("is a work file of the board"),
              std::string::npos)
        << refused.err;
  }
  // Ten fixed names, the hashed search script and the board's mark make 12. The count also shows
  // that none of the refused runs added a file.
  EXPECT_EQ(Names(web).size(), 12u);

  // The live pages are the ones a run in place makes.
  const std::string in_place = dir.File("in-place");
  CopyExampleBoard(in_place);
  ASSERT_EQ(Publish({"board.cfg"}, in_place).exit_code, 0);
  for (const char* page : {"1.htm", "3.htm", "5.htm"}) {
    EXPECT_EQ(testsupport::ReadFile(web + "/" + page),
              testsupport::ReadFile(in_place + "/" + page))
        << page;
  }
}

// Covers what a visitor sees when an area can no longer be made: its old page stays up while the
// other areas move on. Saved copies of the live pages are the reference before and after each
// failing run.
TEST(PublisherWebRoot, AFailedAreaKeepsItsLivePage) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // The board fills the temporary folder itself, so the web root goes beside it. Deriving its name
  // from that folder, as in "abc" and "abc-web", keeps separate test runs from sharing one.
  const std::string web =
      dir.File("../" + fs::path(dir.path()).filename().string() + "-web");
  ASSERT_EQ(Publish({"-w", web, "board.cfg"}, dir.path()).exit_code, 0);
  const std::string live_2 = testsupport::ReadFile(web + "/2.htm");
  const std::string live_1 = testsupport::ReadFile(web + "/1.htm");
  // Makes sure that the saved page has real content, since two empty pages would also compare
  // equal later on.
  ASSERT_NE(live_2.find("cut&amp;pst.zip"), std::string::npos);

  // Area 1 gets a new file; area 2 loses its listing.
  testsupport::WriteFile(
      dir.File("dirs/DIR1"),
      testsupport::ReadFile(dir.File("dirs/DIR1")) +
          testsupport::Entry("ADDED.ZIP", "1234", "12-01-95", "Added") +
          "\r\n");
  fs::remove(dir.File("dirs/DIR2"));
  const testsupport::RunResult run =
      Publish({"-w", web, "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("2.dat: FAILED (exit 1)\n"), std::string::npos);
  // The failed area's page is compared byte for byte, whereas area 1, which gained a file in the
  // same run, must have changed.
  EXPECT_EQ(testsupport::ReadFile(web + "/2.htm"), live_2);
  EXPECT_NE(testsupport::ReadFile(web + "/1.htm"), live_1);
  EXPECT_NE(testsupport::ReadFile(web + "/1.htm").find("added.zip"),
            std::string::npos);
  ExpectNoTemporaryFiles(web);
  ExpectNoTemporaryFiles(dir.path());

  // Without include.cfg every run fails half way through its page: none of
  // the half pages goes live.
  const std::string live_now = testsupport::ReadFile(web + "/1.htm");
  fs::remove(dir.File("include.cfg"));
  const testsupport::RunResult half =
      Publish({"-w", web, "board.cfg"}, dir.path());
  EXPECT_EQ(half.exit_code, 1);
  EXPECT_NE(half.out.find("5 areas: 0 made, 0 without update, 5 failed\n"),
            std::string::npos)
      << half.out;
  // Pages are made in folders of the areas' own, never in the work folder.
  EXPECT_FALSE(testsupport::FileExists(dir.File("1.htm")));
  EXPECT_EQ(testsupport::ReadFile(web + "/1.htm"), live_now);
  // This folder lies beside the temporary folder and not inside it, so it needs a removal of its
  // own.
  fs::remove_all(web);
}

// The board is moved one level down, into work, so that a page named "../outside.htm" would land
// in the temporary folder, where the test can look for it.
TEST(PublisherWebRoot, APageNamedWithAFolderIsNeverWritten) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  fs::create_directory(dir.File("work"));
  for (const char* name :
       {"board.cfg", "DIR.LST", "quilldex.cfg", "include.cfg", "paper.gif"}) {
    fs::rename(dir.File(name), dir.File(std::string("work/") + name));
  }
  fs::rename(dir.File("dirs"), dir.File("work/dirs"));
  const std::string web = dir.File("web");
  const std::string work = dir.File("work");
  // This first run has corvine write 3.dat, which the test edits next; there is nothing to edit
  // before it.
  ASSERT_EQ(Publish({"-w", web, "board.cfg"}, work).exit_code, 0);
  // Line 5 of 3.dat edited to put the page one folder up.
  std::string dat = testsupport::ReadFile(work + "/3.dat");
  const std::size_t at = dat.find("3.htm");
  ASSERT_NE(at, std::string::npos);
  // Five characters, "3.htm", give way to a name of 14: three for "../" and eleven for
  // "outside.htm". The second edit replaces those 14 at the same position, so the two numbers have
  // to change together.
  dat.replace(at, 5, "../outside.htm");
  testsupport::WriteFile(work + "/3.dat", dat);
  // Without -k the hand-edited area file could be written anew by corvine, and the bad page name
  // would be lost.
  const testsupport::RunResult run =
      Publish({"-k", "-w", web, "board.cfg"}, work);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("3.dat: FAILED (page name \"../outside.htm\" lies "
                         "outside the work folder)\n"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(dir.File("outside.htm")));
  // A page in a folder of the web root: no plain name, never written.
  dat.replace(at, 14, "pages/3.htm");
  testsupport::WriteFile(work + "/3.dat", dat);
  const testsupport::RunResult folder =
      Publish({"-k", "-w", web, "board.cfg"}, work);
  EXPECT_NE(folder.out.find("3.dat: FAILED (page name \"pages/3.htm\" is no "
                            "plain file name: not put into the web root)\n"),
            std::string::npos)
      << folder.out;
  // Not even the folder may be created: the name is turned down before anything is written under
  // the web root.
  EXPECT_FALSE(fs::exists(web + "/pages"));
  // One bad page name costs just its own area; the other four are published as usual.
  EXPECT_NE(run.out.find("5 areas: 4 made"), std::string::npos) << run.out;
}

}  // namespace

namespace {

// A listing date `days_ago` days before today: MM-DD-YY, the month padded
// with a blank as PCBoard writes it.
std::string DateDaysAgo(int days_ago) {
  // Steps back in whole days of 86400 seconds from the present moment; the calendar date is then
  // taken in local time.
  const std::time_t when = std::time(nullptr) - days_ago * 86400L;
  std::tm local{};
  localtime_r(&when, &local);
  char text[40];
  // tm_mon counts from 0 and tm_year from 1900, hence the + 1 and the % 100. For 5 January 2026
  // tm_mon is 0 and tm_year is 126, which gives " 1-05-26" with a blank in front.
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
  // Built from the same clock and the same step as DateDaysAgo, so both name one day in two forms.
  // For 5 January 2026 this gives "2026-01-05".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday);
  return text;
}

// A board of two areas whose files are dated from today back: three of them
// in the last 30 days.
void MakeDatedBoard(const std::string& folder) {
  // The dates are relative to the present, so the board does not age: the same files count as new
  // on whatever day the tests run.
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
  // Empty but needed: without an include.cfg the area runs fail.
  testsupport::WriteFile(folder + "/include.cfg", "");
  // Two lines, matching the "2" at the end of board.cfg. With a different count, entries would be
  // taken for header lines or header lines for entries.
  const std::string header = testsupport::CrLfLines({"=====[ Area ]=====", ""});
  // Files 1, 40 and 10 days old, so two of the three fall in the last 30 days. The ampersands and
  // the angle brackets are there to show up any text that reaches a page unescaped.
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
  // Files dated today and 100 days back. Together with DIR1 that makes 5 files, of which 3 are new
  // within 30 days, 2 within 5 days and 5 within 365, the numbers the tests expect. The "=" line
  // is no file but still becomes a row.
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
  // `href` stays empty for a cell without a link, and `title` for one without that attribute. The
  // size cells carry the exact byte count in `title`.
  std::string text, href, title;
};
// Walks the nodes once and keeps the current row aside until its end tag, since a heading cell
// anywhere in it decides that the whole row is dropped.
std::vector<std::vector<DomCell>> TableRows(const std::string& dom) {
  std::vector<std::vector<DomCell>> rows;
  std::vector<DomCell> row;
  // `in_cell` tells text and links within a cell from those between cells; `header` is cleared at
  // the start of each row.
  bool in_cell = false, header = false;
  for (const testsupport::DomNode& node : testsupport::ScanDom(dom)) {
    if (node.kind == testsupport::DomNode::kStart && node.name == "tr") {
      row.clear();
      header = false;
    } else if (node.kind == testsupport::DomNode::kStart &&
               (node.name == "td" || node.name == "th")) {
      // The cell is added at its start tag, so row.back() is the open cell for everything that
      // follows until its end tag, and an empty cell still keeps its place in the row.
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
      // Text is appended because one cell may hold several text nodes, for instance on both sides
      // of a link.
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
  // Cells are looked up by heading, so tests keep working if the columns are put in another order.
  std::map<std::string, std::size_t> columns;  // heading -> column
  std::size_t size() const { return rows.size(); }
  const DomCell& At(std::size_t row, const std::string& heading) const {
    // at() throws for an unknown row or heading, where operator[] would read outside the row or
    // quietly add a column.
    return rows.at(row).at(columns.at(heading));
  }
};

DomTable RowsInBrowser(const std::string& page, const std::string& scratch) {
  const testsupport::BrowserOutcome dump =
      testsupport::RunBrowser({"--dump-dom"}, "file://" + page, scratch, true);
  // An EXPECT and not an ASSERT, because a fatal assertion in GoogleTest needs a function that
  // returns void.
  EXPECT_TRUE(dump.ok);
  return {TableRows(dump.out), testsupport::HeadingColumns(dump.out)};
}

// Checks the two board-wide pages against known numbers and against the area pages they link to.
// The title with an ampersand makes the validity check cover text from the command line as well.
TEST(PublisherBoardPages, IndexAndNewFilesAreValidAndAgreeWithTheAreaPages) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  MakeDatedBoard(board);
  const testsupport::RunResult run =
      Publish({"-w", "web", "--title", "R&D Board", "board.cfg"}, board);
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
  // Area 1 adds up to 1000 + 2000 + 300 = 3300 bytes, area 2 to 40 + 5 = 45, and the board to
  // 3345. Divided by 1024 these give 3.2 KB and 3.3 KB, while 45 stays in bytes. The newest date
  // of the board is that of area 2. `made_size` is the length of the page time, which the totals
  // row leaves empty.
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
      // Keyed by the shown file name in the first column, so the new-files page can be held
      // against the very link its area page offers.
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
    // A name missing from the area pages gives an empty string here, which a real link does not
    // match, so the check fails as it should.
    EXPECT_EQ(fresh.At(i, "Name").href, area_links[kNew[i].name]);
    EXPECT_EQ(fresh.At(i, "Size").text, kNew[i].size);
    EXPECT_EQ(fresh.At(i, "Size").title, kNew[i].bytes);
    EXPECT_EQ(fresh.At(i, "Date").text, kNew[i].date);
    std::string description = fresh.At(i, "Description").text;
    // The description spans two lines, and carriage returns at its line breaks are dropped so that
    // the expected text needs "\n" only.
    description.erase(std::remove(description.begin(), description.end(), '\r'),
                      description.end());
    EXPECT_EQ(description, kNew[i].description);
    EXPECT_EQ(fresh.At(i, "Area").text, kNew[i].area);
    EXPECT_EQ(fresh.At(i, "Area").href, kNew[i].area_href);
  }
  // The loop compares one page with another and would pass if both were wrong in the same way;
  // this pins one link to its full form, in capitals although the shown name is in small letters.
  EXPECT_EQ(area_links["b2.zip"], "/files/B2.ZIP");
}

// Runs on one board whose index.htm changes hands: made by the publisher, replaced by the board's
// own, then removed. Each run relies on what the step before it left.
TEST(PublisherBoardPages, NewDaysAndTheBoardsOwnIndex) {
  testsupport::TempDir dir;
  MakeDatedBoard(dir.path());
  const testsupport::RunResult all =
      Publish({"--new-days", "365", "board.cfg"}, dir.path());
  ASSERT_EQ(all.exit_code, 0) << all.err;
  EXPECT_NE(all.out.find("new.htm made: 5 new files\n"), std::string::npos);
  const std::string made_index = testsupport::ReadFile(dir.File("index.htm"));
  EXPECT_NE(made_index.find("<title>File areas</title>"), std::string::npos);

  // An index.htm the publisher did not make is the board's own.
  testsupport::WriteFile(dir.File("index.htm"), "<p>our own index</p>\n");
  // Five days take in just the files dated today and yesterday, hence 2.
  const testsupport::RunResult own =
      Publish({"--new-days", "5", "board.cfg"}, dir.path());
  ASSERT_EQ(own.exit_code, 0) << own.err;
  EXPECT_NE(
      own.out.find("index.htm: the board's own, kept\nnew.htm made: 2 new "
                   "files\n"),
      std::string::npos)
      << own.out;
  EXPECT_EQ(testsupport::ReadFile(dir.File("index.htm")),
            "<p>our own index</p>\n");
  // ... and is served as it is.
  ASSERT_EQ(Publish({"-w", "web", "board.cfg"}, dir.path()).exit_code, 0);
  EXPECT_EQ(testsupport::ReadFile(dir.File("web/index.htm")),
            "<p>our own index</p>\n");

  // The board's own index has to go first, because the publisher would keep it and the check for
  // no index.htm could not tell why the file is there.
  fs::remove(dir.File("index.htm"));
  const testsupport::RunResult none =
      Publish({"--no-index", "board.cfg"}, dir.path());
  ASSERT_EQ(none.exit_code, 0) << none.err;
  EXPECT_FALSE(testsupport::FileExists(dir.File("index.htm")));
  // With no index made, the new-files page must not offer a link to it.
  EXPECT_EQ(
      testsupport::ReadFile(dir.File("new.htm")).find("index.htm\">all areas"),
      std::string::npos);
  testsupport::ExpectValidPage(dir.File("new.htm"));
}

}  // namespace

namespace {

// Gives the time with its nanoseconds, which the tests need to show that an area file's time was
// put back exactly and not just to the second.
struct timespec MtimeExact(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mtim;
}

// Listings with 0, 2, 3 and 5 header lines, on a board configured for 4.
void MakeHeaderBoard(const std::string& folder) {
  // Every listing has the same three files in four lines, one file having a continuation line, so
  // the pages differ only through the header lines in front.
  fs::create_directories(folder + "/dirs");
  testsupport::WriteFile(
      folder + "/board.cfg",
      testsupport::CrLfLines(
          {"DIR.LST", "NOBACK", "0", "/files/", "Back", "index.htm", "4"}));
  const std::vector<std::vector<std::string>> headers = {
      {},
      {"=====[ Dir 2 Telecommunications ]=====", ""},
      {"=====[ Dir 3 Utilities ]=====",
       "NAME         SIZE   DATE   DESCRIPTION", ""},
      {"=====[ Dir 4 Games ]=====", "", "   Uploads are checked for viruses.",
       "   Ask the sysop for more.", ""},
  };
  std::string dir_list;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    std::vector<std::string> lines = headers[i];
    lines.push_back(testsupport::Entry("FIRST" + n + ".ZIP", "1000", " 5-10-91",
                                       "The first file"));
    lines.push_back(testsupport::Continuation("with a second line"));
    lines.push_back(testsupport::Entry("SECOND" + n + ".ZIP", "2000",
                                       "12-01-91", "The second file"));
    lines.push_back(testsupport::Entry("THIRD" + n + ".ZIP", "3000", " 1-31-92",
                                       "The third file"));
    testsupport::WriteFile(folder + "/dirs/DIR" + n,
                           testsupport::CrLfLines(lines));
    // The listings are dated 100 seconds back, older than the pages made from them later, so a
    // noforce run can find them unchanged.
    testsupport::SetMtime(folder + "/dirs/DIR" + n, std::time(nullptr) - 100);
    dir_list += testsupport::DirListRecord("dirs\\DIR" + n, "Area " + n);
  }
  testsupport::WriteFile(folder + "/DIR.LST", dir_list);
  testsupport::WriteFile(folder + "/quilldex.cfg",
                         testsupport::CrLfLines({"0", "<body>"}));
  testsupport::WriteFile(folder + "/include.cfg", "");
}

// Goes on one character after each hit, so overlapping hits count: "==" is found twice in "===".
std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// The first run shows the loss that a wrong header count causes, the second finds the count for
// each listing, and the third repeats that without disturbing the file times that noforce depends
// on.
TEST(PublisherHeaders, AutoFindsEachListingsHeaderLines) {
  testsupport::TempDir dir;
  MakeHeaderBoard(dir.path());
  // With the configured count, the first files of areas 1-3 vanish.
  ASSERT_EQ(Publish({"board.cfg"}, dir.path()).exit_code, 0);
  // Listing 1 has no header, so the configured 4 lines cover everything in it: the first file, its
  // continuation line, and the second and third files. No row is left.
  EXPECT_EQ(Count(testsupport::ReadFile(dir.File("1.htm")), "<tr><td><a href="),
            0u);
  EXPECT_EQ(testsupport::ReadFile(dir.File("1.htm")).find("first1.zip"),
            std::string::npos);

  const testsupport::RunResult run =
      Publish({"-c", "--headers", "auto", "board.cfg"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "corvine: 4 area files from DIR.LST\n"
            "1.dat: 0 header lines (was 4)\n1.dat: 1.htm made\n"
            "2.dat: 2 header lines (was 4)\n2.dat: 2.htm made\n"
            "3.dat: 3 header lines (was 4)\n3.dat: 3.htm made\n"
            "4.dat: 5 header lines (was 4)\n4.dat: 4.htm made\n"
            "search.htm made: 12 files\nindex.htm made\n"
            "new.htm made: 0 new files\n"
            "4 areas: 4 made, 0 without update, 0 failed\n");
  // The number of header lines that MakeHeaderBoard gives areas 1 to 4, in that order; area n is
  // at index n - 1.
  const int counts[] = {0, 2, 3, 5};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::string> dat = testsupport::TextLines(
        testsupport::ReadFile(dir.File(std::to_string(n) + ".dat")));
    // An area file has nine lines, and the header count is the last, at index 8. The size is
    // asserted first so that this index exists.
    ASSERT_EQ(dat.size(), 9u);
    EXPECT_EQ(dat[8], std::to_string(counts[n - 1]));
    const std::string page =
        testsupport::ReadFile(dir.File(std::to_string(n) + ".htm"));
    // Exactly the three files, the first one included, and no header line.
    EXPECT_EQ(Count(page, "<td><a href="), 3u);
    EXPECT_NE(page.find(">first" + std::to_string(n) + ".zip</a>"),
              std::string::npos);
    EXPECT_EQ(page.find("====="), std::string::npos);
  }

  // A count set back by hand (the file's time kept) is found again, and the
  // area files keep their times: noforce still finds no listing changed.
  std::vector<struct timespec> times;
  for (int n = 1; n <= 4; ++n) {
    const std::string dat = dir.File(std::to_string(n) + ".dat");
    std::string text = testsupport::ReadFile(dat);
    const struct timespec before = MtimeExact(dat);
    // rfind is needed because the same text can occur earlier: in area 1 the count is 0, and a "0"
    // line also stands further up in the file. The last match is the ninth line, whose single
    // digit becomes 4.
    text.replace(text.rfind(std::to_string(counts[n - 1]) + "\r\n"), 1, "4");
    testsupport::WriteFile(dat, text);
    const struct timespec both[2] = {before, before};
    // Writing the file gave it a new time. Both the access and the modification time are set to
    // the saved value, nanoseconds included, so the edit leaves no trace in the times.
    ASSERT_EQ(utimensat(AT_FDCWD, dat.c_str(), both, 0), 0);
    times.push_back(before);
  }
  const testsupport::RunResult again =
      Publish({"-k", "--headers", "auto", "board.cfg", "noforce"}, dir.path());
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_NE(again.out.find("1.dat: 0 header lines (was 4)\n1.dat: no update, "
                           "page kept\n2.dat: 2 header lines (was 4)\n"
                           "2.dat: no update, page kept\n"
                           "3.dat: 3 header lines (was 4)\n3.dat: no update, "
                           "page kept\n4.dat: 5 header lines (was 4)\n"
                           "4.dat: no update, page kept\n"),
            std::string::npos)
      << again.out;
  for (int n = 1; n <= 4; ++n) {
    const struct timespec after =
        MtimeExact(dir.File(std::to_string(n) + ".dat"));
    // The publisher has corrected the count in the file by now, so an unchanged time means that it
    // put the old one back after writing.
    EXPECT_EQ(after.tv_sec, times[n - 1].tv_sec);
    EXPECT_EQ(after.tv_nsec, times[n - 1].tv_nsec);
  }
}

// Each area of the board is built around one kind of finding, with two that should pass, so the
// exact output shows both that faults are named and that sound areas are left alone.
TEST(PublisherCheck, ReportsEveryKindOfFindingAndWritesNothing) {
  testsupport::TempDir dir;
  fs::create_directories(dir.File("dirs"));
  testsupport::WriteFile(
      dir.File("board.cfg"),
      testsupport::CrLfLines(
          {"DIR.LST", "NOBACK", "0", "/files/", "Back", "index.htm", "2"}));
  const std::string header =
      testsupport::CrLfLines({"=====[ Files ]=====", ""});
  const std::string file_a =
      testsupport::Entry("A.ZIP", "100", " 5-10-91", "A");
  const std::string file_b =
      testsupport::Entry("B.ZIP", "200", " 5-11-91", "B");
  // `listing` is the name as DIR.LST gives it, with backslashes, and `on_disk` the file really
  // written. The two differ in letter case for the last area, and an empty `on_disk` makes the
  // listing a missing one.
  const struct {
    const char* title;
    const char* listing;  // in DIR.LST
    const char* on_disk;  // "" for none
    std::string text;
  } kAreas[] = {
      {"Clean", "dirs\\DIR1", "dirs/DIR1",
       header + testsupport::CrLfLines({file_a})},
      {"Missing", "dirs\\DIR2", "", ""},
      {"One header line", "dirs\\DIR3", "dirs/DIR3",
       testsupport::CrLfLines({"=====[ Files ]====="}) +
           testsupport::CrLfLines({file_a, file_b})},
      {"Footer and heading", "dirs\\DIR4", "dirs/DIR4",
       header + testsupport::CrLfLines({file_a, "AUGUST 1991", file_b,
                                        "                      SEPTEMBER 1991",
                                        std::string(78, '=')})},
      {"Code page", "dirs\\DIR5", "dirs/DIR5",
       header + testsupport::CrLfLines({testsupport::Entry(
                    "E.ZIP", "1", " 5-10-91", "Caf\x82 cr\x8Ame")})},
      {"R&D <beta>", "dirs\\DIR6", "dirs/DIR6",
       header + testsupport::CrLfLines({file_a})},
      {"Twice", "dirs\\DIR7", "dirs/DIR7",
       header + testsupport::CrLfLines(
                    {file_a, file_b,
                     testsupport::Entry("a.zip", "100", " 5-10-91", "A")})},
      {"Other case", "DIRS\\dir8", "dirs/DIR8",
       header + testsupport::CrLfLines({file_a})},
  };
  std::string dir_list;
  for (const auto& area : kAreas) {
    dir_list += testsupport::DirListRecord(area.listing, area.title);
    // Area 2 stops here: it is named in DIR.LST but gets no file.
    if (*area.on_disk != '\0')
      testsupport::WriteFile(dir.File(area.on_disk), area.text);
  }
  testsupport::WriteFile(dir.File("DIR.LST"), dir_list);
  // Taken after the board is complete and compared after the check, so a file left by the check
  // would show.
  const std::vector<std::string> before = Names(dir.path());

  const testsupport::RunResult run =
      Publish({"--check", "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  // Windows finds the name in any letter case itself, and the check names
  // the file as written; elsewhere as the lookup ignoring case found it.
  const std::string other_case =
      testsupport::ProgramsAreWindows() ? "DIRS/dir8" : "dirs/DIR8";
  EXPECT_EQ(
      run.out,
      "area 1: listing dirs\\DIR1 is dirs/DIR1\n"
      "area 2: listing dirs\\DIR2 not found\n"
      "area 3: listing dirs\\DIR3 is dirs/DIR3\n"
      "area 3: line 2 is a header line with an entry's shape: A.ZIP "
      "would be hidden\n"
      "area 4: listing dirs\\DIR4 is dirs/DIR4\n"
      "area 4: line 4 would become a row but is no file: \"AUGUST 1991\"\n"
      "area 4: line 7 would become a row but is no file: "
      "\"========================================...\"\n"
      "area 5: listing dirs\\DIR5 is dirs/DIR5\n"
      "area 5: bytes above 127 in 1 lines, the first is line 3: give "
      "the code page with -u 437 or -u 850\n"
      "area 6: listing dirs\\DIR6 is dirs/DIR6\n"
      "area 6: the title has HTML-special characters: \"R&D <beta>\"\n"
      "area 7: listing dirs\\DIR7 is dirs/DIR7\n"
      "area 7: a.zip is listed twice: lines 3 and 5\n"
      "area 8: listing DIRS\\dir8 is " +
          other_case +
          "\n"
          "check: 8 areas, 6 with findings\n");
  EXPECT_EQ(Names(dir.path()), before);

  // With the code page given, bytes above 127 are no finding; with the
  // header lines found per listing, area 3 hides nothing.
  const testsupport::RunResult known = Publish(
      {"--check", "--headers", "auto", "-u", "437", "board.cfg"}, dir.path());
  EXPECT_EQ(known.exit_code, 1);
  EXPECT_EQ(known.out.find("area 5: bytes"), std::string::npos) << known.out;
  EXPECT_EQ(known.out.find("area 3: line 2"), std::string::npos) << known.out;
  // Areas 3 and 5 drop out, and 2, 4, 6 and 7 remain. There are still findings, so the exit code
  // stays 1.
  EXPECT_NE(known.out.find("check: 8 areas, 4 with findings\n"),
            std::string::npos)
      << known.out;
}

// The counterpart to the findings above: a board without any gives exit code 0. The code page
// option stands after the configuration here and has to be understood there too.
TEST(PublisherCheck, TheExampleBoardIsClean) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const testsupport::RunResult run =
      Publish({"--check", "board.cfg", "-u", "437"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(
      run.out.ends_with("area 5: listing dirs\\DIR5 is dirs/DIR5\n"
                        "check: 5 areas, clean\n"))
      << run.out;
}

}  // namespace

namespace {

// A board may still have its template under the older name header.dat, which quilldex renames on
// first use. With four jobs, several areas could try that at once; the output must show a single
// rename, reported under area 1.
TEST(PublisherRun, ALegacyTemplateIsRenamedByOneRunAlone) {
  for (const char* sql : {"", "sql"}) {
    SCOPED_TRACE(sql);
    testsupport::TempDir dir;
    CopyExampleBoard(dir.path());
    fs::rename(dir.File("quilldex.cfg"), dir.File("header.dat"));
    std::vector<std::string> args = {"-j", "4", "board.cfg"};
    // The empty string stands for a run without the sql word and must not be passed on as an
    // argument.
    if (*sql != '\0') args.push_back(sql);
    const testsupport::RunResult run = Publish(args, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::string renamed =
        "1.dat: 1.htm made\n"
        "  HEADER.DAT has been renamed to QUILLDEX.CFG, see HISTORY.TXT\n"
        "2.dat: 2.htm made\n";
    EXPECT_NE(run.out.find(renamed), std::string::npos) << run.out;
    // One mention in the whole output means that the other areas found the new name already in
    // place.
    EXPECT_EQ(testsupport::CountOf(run.out, "HEADER.DAT"), 1u);
    EXPECT_TRUE(testsupport::FileExists(dir.File("quilldex.cfg")));
    EXPECT_FALSE(testsupport::FileExists(dir.File("header.dat")));
    ExpectNoTemporaryFiles(dir.path());
  }
}

}  // namespace

namespace {

// The three listings lie outside the work folder, inside it, and inside it by a name that first
// goes up and then back in. All must still be found when quilldex runs in a folder of the area's
// own.
TEST(PublisherSql, ListingsOutsideTheWorkFolderRunInFoldersOfTheirOwnToo) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  MakeBigBoard(board, 3);
  fs::create_directories(dir.File("shared/Lists"));
  // The copy is named in a different letter case from DIR.LST's entry, so the lookup has to ignore
  // case on the way through a folder outside the board as well.
  fs::copy_file(board + "/dirs/DIR1", dir.File("shared/Lists/dir1"));
  testsupport::WriteFile(
      board + "/DIR.LST",
      testsupport::DirListRecord("..\\shared\\LISTS\\DIR1", "Shared") +
          testsupport::DirListRecord("dirs\\DIR2", "Two") +
          testsupport::DirListRecord("..\\board\\dirs\\DIR3", "Three"));
  const testsupport::RunResult run =
      Publish({"-c", "-j", "4", "board.cfg", "sql"}, board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // This wording would mean that the publisher had given up running the areas side by side.
  EXPECT_EQ(run.out.find("one at a time"), std::string::npos) << run.out;
  // The same statements as quilldex makes by hand in the work folder.
  const std::string published = testsupport::ReadFile(board + "/pcboard.sql");
  EXPECT_NE(published.find("VALUES ('1','HARBTERM.ZIP'"), std::string::npos);
  EXPECT_NE(published.find("VALUES ('3',"), std::string::npos);
  // The by-hand runs add to the file one after another, so it must start out empty for the final
  // comparison to cover just their statements.
  fs::remove(board + "/pcboard.sql");
  for (int n = 1; n <= 3; ++n) {
    const testsupport::RunResult made = testsupport::RunProgram(
        QUILLDEX_BIN, {std::to_string(n) + ".dat", "sql"}, board);
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
  }
  EXPECT_EQ(published, testsupport::ReadFile(board + "/pcboard.sql"));
}

}  // namespace

namespace {

// A process started without descriptors 1 and 2 gives those numbers to the next files it opens, as
// open takes the lowest free one. Messages meant for the terminal would then end up inside a page
// or the SQL file.
TEST(PublisherRun, ClosedStandardStreamsAtStartLendNoFileTheirNumbers) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "Wine itself gives a closed descriptor's number to its "
                    "own server connection, and a program under it can then "
                    "start no other (\"wine client error: recvmsg\")";
  }
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  testsupport::RunOptions options;
  options.out = testsupport::Sink::kClosed;
  options.err = testsupport::Sink::kClosed;
  const testsupport::RunResult run = testsupport::RunProgram(
      PUBLISHER_BIN, {"-b", kBuild, "-j", "2", "board.cfg", "sql"}, dir.path(),
      options);
  // Checked before the exit code, since a publisher killed by a signal has no exit code of its own
  // to judge.
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 0);
  // The run went on as with open streams: no line landed in a file.
  for (int n = 1; n <= 5; ++n) {
    // No messages can be read from this run, so its success is judged by the files: each page has
    // to end with its closing tag and nothing after it.
    EXPECT_TRUE(testsupport::ReadFile(dir.File(std::to_string(n) + ".htm"))
                    .ends_with("</html>\r\n"));
  }
  const std::string statements = testsupport::ReadFile(dir.File("pcboard.sql"));
  // The two searches look for the beginnings of the publisher's own output lines, the text that
  // would have strayed into the SQL file.
  EXPECT_EQ(statements.find("corvine:"), std::string::npos);
  EXPECT_EQ(statements.find(".dat: "), std::string::npos);
  EXPECT_TRUE(statements.starts_with("INSERT INTO `pcboard` VALUES ('1',"));
  EXPECT_NE(testsupport::ReadFile(dir.File("index.htm")).find("</html>\r\n"),
            std::string::npos);
  ExpectNoTemporaryFiles(dir.path());
}

}  // namespace
