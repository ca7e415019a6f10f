// The board publisher end to end, the run itself: the areas in number order,
// what the programs said, wrong command lines, stop signals and closed pipes,
// the progress line, the programs' environment. The built quilldex-publish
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
#include "tests/support/example_board.h"
#include "tests/support/failure_report.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::PublishBoard;
namespace fs = std::filesystem;

// The helpers and tests below that start PUBLISHER_BIN themselves, not through PublishBoard, pass
// this folder with -b, so that the publisher finds quilldex and corvine.
const std::string kBuild = testsupport::BuildDir();

using testsupport::CopyExampleBoard;

using testsupport::ExpectNoTemporaryFiles;

using testsupport::MakeBigBoard;

// Builds the whole standard output of a run that makes all five example areas. `first` goes in
// front unchanged, so it must bring its own line ends and may hold several lines, as the corvine
// line and the noforce note do further down. The tests compare the result for equality, so an
// extra, missing or misplaced line fails them.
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

// Four runs build on each other here: a full run, the same work by hand in a second folder, a
// noforce run on the unchanged first board, and a run after its configuration got newer. Their
// order matters, as the later ones rely on the files and file times that the earlier ones left.
TEST(PublisherRun, MakesEveryAreaInNumberOrderAsTheProgramsDoByHand) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  CopyExampleBoard(board);
  const testsupport::RunResult run = PublishBoard({"board.cfg"}, board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, ExampleRunLines("corvine: 5 area files from DIR.LST\n"));
  EXPECT_EQ(run.err, "");
  ExpectNoTemporaryFiles(board);

  // The same board by hand: corvine, then quilldex per area, with the row
  // ids and the rows per page that the publisher gives it.
  const std::string by_hand = dir.File("by-hand");
  // A fresh copy, so that nothing the publisher wrote can find its way into the pages made by
  // hand.
  CopyExampleBoard(by_hand);
  ASSERT_EQ(
      testsupport::RunProgram(CORVINE_BIN, {"board.cfg"}, by_hand).exit_code,
      0);
  for (int n = 1; n <= 5; ++n) {
    const std::string dat = std::to_string(n) + ".dat";
    // env sets the two variables for this one quilldex alone; the test's own environment stays as
    // it was. Without them the pages would be made under other settings than the publisher's, and
    // the comparison below would not be a fair one.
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
  const testsupport::RunResult again =
      PublishBoard({"board.cfg", "NOFORCE"}, board);
  EXPECT_EQ(again.exit_code, 0) << again.err;
  std::string skipped;
  for (int n = 1; n <= 5; ++n) {
    skipped += std::to_string(n) + ".dat: no update, page kept\n";
  }
  // With no area made, the search page, the index and the page of new files are still written, and
  // the areas kept count as "without update", not as made.
  EXPECT_EQ(again.out, skipped +
                           "search.htm made: 31 files\nindex.htm made\n"
                           "new.htm made: 0 new files\n"
                           "5 areas: 0 made, 5 without update, 0 failed\n");

  // A newer configuration brings corvine back, and noforce is left out.
  testsupport::SetMtime(board + "/board.cfg", std::time(nullptr) + 10);
  // Started from "/", so nothing can be found by a relative name: -o names the board's folder and
  // the configuration is given in full. The modification time lies ten seconds ahead, so it is
  // newer than the area files that the first run wrote moments ago.
  const testsupport::RunResult after_change =
      PublishBoard({"-o", board, board + "/board.cfg", "noforce"}, "/");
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
  fs::rename(board + "/board.cfg", board + "/my board.cfg");
  const testsupport::RunResult run =
      PublishBoard({"-j", "4", "my board.cfg", "sql"}, board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, ExampleRunLines("corvine: 5 area files from DIR.LST\n"));
  // The file begins with area 1's statement although four programs run side by side: statements
  // stand in area order, not in the order the areas end.
  EXPECT_TRUE(testsupport::ReadFile(board + "/pcboard.sql")
                  .starts_with("INSERT INTO `pcboard` VALUES ('1',"));
  ExpectNoTemporaryFiles(board);

  // Nothing has changed since the first run, so corvine would not be due; -c has it run all the
  // same, and its line is expected again.
  const testsupport::RunResult again =
      PublishBoard({"-c", "-o", board, board + "/my board.cfg"}, dir.path());
  ASSERT_EQ(again.exit_code, 0) << again.out << again.err;
  EXPECT_EQ(again.out, ExampleRunLines("corvine: 5 area files from DIR.LST\n"));
}

TEST(PublisherRun, NamesFailedAreasAndWhatTheProgramSaid) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // Two listings out of five are taken away, with made areas before, between and after them. Three
  // programs run at once, yet each failure must stand in its area's place with the program's words
  // indented below it. The search page then counts 23 files, not 31: the eight of the two failed
  // areas are missing.
  fs::remove(dir.File("dirs/DIR2"));
  fs::remove(dir.File("dirs/DIR4"));
  const testsupport::RunResult run =
      PublishBoard({"-j", "3", "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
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
  // The summary of failures goes to standard error, apart from the report on standard output, and
  // names the failed areas by number and the log to look in.
  EXPECT_EQ(run.err, "quilldex-publish: failed areas: 2 4 (see " +
                         testsupport::PathAsProgramsNameIt(dir.path()) +
                         "/error.txt)\n");
  // Runs side by side log in the order they fail.
  const std::string log = testsupport::ReadFile(dir.File("error.txt"));
  // The number of line ends shows that the log holds two entries and no more; the loop then looks
  // for each one by itself, so either may come first.
  EXPECT_EQ(testsupport::CountOf(log, "\r\n"), 2u) << log;
  for (const char* line : {" - dirs\\DIR2 stated in 2.dat doesnt exist\r\n",
                           " - dirs\\DIR4 stated in 4.dat doesnt exist\r\n"}) {
    EXPECT_EQ(testsupport::CountOf(log, testsupport::Today() + line), 1u)
        << log;
  }
}

TEST(PublisherRun, CorvineFailureStopsBeforeAnyArea) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // Without the list of areas corvine cannot write any area file. The publisher must then stop
  // with nothing on standard output, and give corvine's own message on standard error.
  fs::remove(dir.File("DIR.LST"));
  const testsupport::RunResult run = PublishBoard({"board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quilldex-publish: corvine failed (exit 1) on board.cfg:\n"
            "  DIR.LST doesnt exist, check board.cfg\n");
  EXPECT_FALSE(testsupport::FileExists(dir.File("1.dat")));
}

TEST(PublisherRun, WrongCommandLinesEndWithTwo) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  fs::create_directory(dir.File("empty"));
  // Each case pairs a command line with the first line of the complaint it must cause. The last
  // one gives the work folder itself as web root, so both names in its message are the same.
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
    const testsupport::RunResult run = PublishBoard(c.args, dir.path());
    EXPECT_EQ(run.exit_code, 2);
    // Only the first line is compared, as more may follow it. When there is no line end, find
    // gives npos and substr takes the whole text.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_error_line);
    EXPECT_EQ(run.out, "");
  }
  // One check after the loop is enough for all cases: they share this folder, so an area file
  // written by any of them would still be here.
  EXPECT_FALSE(testsupport::FileExists(dir.File("1.dat")));
  // Asking for help is no mistake: it ends with 0 and its text goes to standard output, where the
  // wrong command lines above leave nothing.
  const testsupport::RunResult help = PublishBoard({"-h"}, dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quilldex-publish [OPTIONS] CONFIG"))
      << help.out;
}

TEST(PublisherRun, AreasInNumberOrderAndLeftOverAreaFilesNoted) {
  testsupport::TempDir dir;
  MakeBigBoard(dir.path(), 12);
  // With its leading zero this is not the name of an area file, and its content is none either.
  // The output is compared whole, so a note about it would fail the test.
  testsupport::WriteFile(dir.File("014.dat"), "not an area file");
  // 14.dat: a left-over of a board with more areas. DIR.LST is the board:
  // it is noted and not published.
  testsupport::WriteFile(
      dir.File("14.dat"),
      testsupport::CrLfLines({"dirs\\DIR1", "Old area", "NOBACK", "0", "14.htm",
                              "/f/", "Back", "index.htm", "4"}));
  const testsupport::RunResult run =
      PublishBoard({"-c", "-j", "4", "board.cfg"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string want =
      "corvine: 12 area files from DIR.LST\n"
      "note: 14.dat is left from an earlier board with more areas: not "
      "published\n";
  // Twelve areas are enough to tell number order from name order: sorted as text, 10.dat, 11.dat
  // and 12.dat would come before 2.dat.
  for (int n = 1; n <= 12; ++n) {
    want += std::to_string(n) + ".dat: " + std::to_string(n) + ".htm made\n";
  }
  want +=
      "search.htm made: 78 files\nindex.htm made\nnew.htm made: 0 new files\n"
      "12 areas: 12 made, 0 without update, 0 failed\n";
  EXPECT_EQ(run.out, want);
  EXPECT_FALSE(testsupport::FileExists(dir.File("14.htm")));
}

// Runs the publisher with standard output into a pipe whose reader reads
// one line and goes away, as "| head -1" does; or, with `signal_number`,
// sends it that signal after the first line and reads on to the end.
testsupport::RunResult PublishIntoClosedPipe(
    const std::vector<std::string>& args, const std::string& cwd,
    int signal_number = 0) {
  std::vector<std::string> all = {"-b", kBuild};
  all.insert(all.end(), args.begin(), args.end());
  testsupport::StartedProgram publisher(PUBLISHER_BIN, all, cwd);
  std::string first_line;
  char c;
  // Reading one byte at a time takes nothing past the first line end; what follows stays in the
  // pipe for Finish to collect. The loop also ends when read gives 0 or -1, so a publisher that
  // ends without a word does not hang the test.
  while (read(publisher.out_fd(), &c, 1) == 1) {
    first_line += c;
    if (c == '\n') break;
  }
  if (signal_number != 0) {
    // The first line has been read by now, so the signal reaches a publisher that is already at
    // work, not one still starting up.
    kill(publisher.pid(), signal_number);
  } else {
    publisher.CloseOut();
  }
  testsupport::RunResult result = publisher.Finish();
  // The first line was taken out of the pipe by hand, so it is put back in front and callers see
  // the output as one text.
  result.out = first_line + result.out;
  return result;
}

TEST(PublisherRun, AClosedPipeLeavesNoAreaHalfMadeAndNoTemporaryFile) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  // Sixty areas give the publisher enough work to be still busy when the pipe closes after
  // corvine's line. The check below that fewer than 60 pages exist depends on this.
  MakeBigBoard(board, 60);
  const testsupport::RunResult run =
      PublishIntoClosedPipe({"-c", "-j", "4", "board.cfg", "sql"}, board);
  EXPECT_EQ(run.exit_code, 1) << run.err;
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
    // An area that was not started has no page, which is fine here; only a page that exists must
    // be complete.
    if (!testsupport::FileExists(page)) continue;
    ++pages;
    EXPECT_TRUE(testsupport::ReadFile(page).ends_with("</html>\r\n")) << page;
  }
  EXPECT_LT(pages, 60);
  // The run may stop before any statement is written, so a missing file is accepted. When there is
  // one, its end shows that the last statement was not cut off, with either kind of line end.
  if (testsupport::FileExists(board + "/pcboard.sql")) {
    const std::string statements =
        testsupport::ReadFile(board + "/pcboard.sql");
    EXPECT_TRUE(statements.ends_with(");\r\n") || statements.ends_with(");\n"))
        << statements.substr(statements.size() > 80 ? statements.size() - 80
                                                    : 0);
  }
}

TEST(PublisherRun, AStopSignalFinishesTheAreasUnderWayAndStartsNoOther) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "POSIX signals: Windows has no SIGTERM, and its Ctrl-C "
                    "and Ctrl-Break are console events that a test cannot "
                    "send to a program under Wine that has no console";
  }
  // Each signal gets a board of its own, so pages left by the first run cannot be taken for pages
  // of the second.
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    testsupport::TempDir dir;
    const std::string board = dir.File("board");
    MakeBigBoard(board, 60);
    const testsupport::RunResult run = PublishIntoClosedPipe(
        {"-c", "-j", "4", "board.cfg", "sql"}, board, signal_number);
    // The exit code follows the shells' custom for a program ended by a signal: 130 for SIGINT (2)
    // and 143 for SIGTERM (15).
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
      // The number is searched for twice in one text, so that areas do not match each other's
      // lines: "1.dat: 1.htm made" does not occur in "11.dat: 11.htm made", though "1.dat: " alone
      // would.
      const bool reported =
          run.out.find(std::to_string(n) + ".dat: " + std::to_string(n) +
                       ".htm made\n") != std::string::npos;
      // This holds both ways: a reported area must have its page, and a page without its line,
      // from an area made but not told of, fails too.
      EXPECT_EQ(testsupport::FileExists(page), reported) << page;
      if (!reported) continue;
      ++made;
      EXPECT_TRUE(testsupport::ReadFile(page).ends_with("</html>\r\n")) << page;
    }
    EXPECT_LT(made, 60);
    // Unlike a run whose output was closed, a stopped run can still print its closing line, and
    // the number in it must agree with the pages counted here.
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
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test program
  // itself.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  // The other side of the pair can be opened only after grantpt and unlockpt, so both come before
  // the publisher is started on it. When a step fails, the caller gets an empty result.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    return result;
  std::vector<std::string> all = {"-b", kBuild};
  all.insert(all.end(), args.begin(), args.end());
  testsupport::RunOptions options;
  // The publisher's standard output is the terminal side of the pair, opened by its name like a
  // file; what it writes there is read from `master`.
  options.out = {testsupport::Sink::kFile, ptsname(master)};
  // Standard error is kept off the terminal, so the text gathered is standard output alone.
  options.err = testsupport::Sink::kNullDevice;
  testsupport::StartedProgram publisher(PUBLISHER_BIN, all, cwd, options);
  char chunk[4096];
  while (true) {
    // The terminal is emptied while the publisher runs. Waiting for its end first could block both
    // sides, as a terminal holds only a limited amount of unread output.
    const ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;  // EIO once the last writer closed the terminal
    result.out.append(chunk, static_cast<std::size_t>(n));
  }
  close(master);
  // Only the exit code is taken from Finish, since the output went to the terminal and is in
  // `result` already.
  result.exit_code = publisher.Finish().exit_code;
  return result;
}

TEST(PublisherRun, OnATerminalOneProgressLineStandsInForTheAreaLines) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "a pseudo-terminal: a Windows program under Wine takes "
                    "it for no console";
  }
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // A failure in the middle of the run shows that failed areas still get a line of their own on a
  // terminal, while made areas do not.
  fs::remove(dir.File("dirs/DIR3"));
  const testsupport::RunResult run =
      PublishOnTerminal({"board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  // The terminal turns "\n" into "\r\n".
  EXPECT_EQ(run.out.find("1.dat: 1.htm made"), std::string::npos) << run.out;
  // The line shows the count as the areas come; two areas that end
  // together move it on by two.
  const std::size_t failed_area = run.out.find("3.dat: FAILED");
  // "\r\x1b[K" goes back to the start of the line and clears it, so each count is drawn over the
  // one before. The first count must come before the failure; if it were missing, find would give
  // npos, which is less than no position, and the check would fail.
  EXPECT_LT(run.out.find("\r\x1b[Kareas 0 of 5 done, 0 failed"), failed_area)
      << run.out;
  // The failure line clears the progress line before it is written and ends with a line end, so it
  // stays on the screen and the count goes on below it.
  EXPECT_NE(run.out.find("\r\x1b[K3.dat: FAILED (exit 1)\r\n"),
            std::string::npos)
      << run.out;
  // The last count is closed with a line end, so that the lines after it do not overwrite it. Done
  // includes failed: 5 of 5, one of them failed.
  EXPECT_NE(run.out.find("\r\x1b[Kareas 5 of 5 done, 1 failed\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(
      run.out.ends_with("5 areas: 4 made, 0 without update, 1 failed\r\n"))
      << run.out;
}

TEST(PublisherRun, DrivesAndCodePageReachTheProgramsEnvironment) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "its stand-ins for the programs are shell scripts, which "
                    "Windows cannot start as programs";
  }
  testsupport::TempDir dir;
  // Stub programs that write down their environment.
  const std::string stubs = dir.File("stubs");
  fs::create_directory(stubs);
  // Both stubs write these five fields with "|" between them. "${NAME-unset}" gives "unset" only
  // when the variable does not exist, so one that is set but empty would show as an empty field.
  // The drives have no such fallback.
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
  testsupport::WriteFile(stubs + "/quilldex", "#!/bin/sh\n" + record + " > '" +
                                                  board +
                                                  "/quilldex-env.txt'\n"
                                                  "printf page > 1.htm\n");
  // The stubs need the execute permission, or the publisher could not start them as programs.
  chmod((stubs + "/corvine").c_str(), 0755);
  chmod((stubs + "/quilldex").c_str(), 0755);
  fs::create_directory(board);
  // One drive folder lies in the board and is given by a relative name, the other lies outside and
  // is given in full, so both ways of naming a drive are tried. The letters differ in case too,
  // "c" and "D", and both must end up in variables with a capital letter.
  fs::create_directory(board + "/drive-d");
  fs::create_directory(dir.File("cdrive"));
  testsupport::WriteFile(board + "/board.cfg", "DIR.LST\r\n");
  testsupport::WriteFile(board + "/DIR.LST",
                         testsupport::DirListRecord("x", "T"));
  // This calls the publisher directly, as -b has to name the folder of the stubs and not that of
  // the built programs.
  const testsupport::RunResult run = testsupport::RunProgram(
      PUBLISHER_BIN,
      {"-b", stubs, "-c", "-d", "c=" + dir.File("cdrive"), "-d", "D=drive-d",
       "-u", "850", "--rows-per-page", "250", "board.cfg"},
      board);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // Both folders made absolute: the programs run in the work folder. Row
  // ids and the rows of a page are quilldex's alone.
  const std::string d = board + "/drive-d";
  // corvine gets the drives but not the code page, although -u is on the command line.
  EXPECT_EQ(testsupport::ReadFile(board + "/corvine-env.txt"),
            dir.File("cdrive") + "|" + d + "|unset|unset|unset\n");
  // The code page comes from -u 850 and the 250 from --rows-per-page; the 1 for row ids has no
  // option here and is set by the publisher on its own.
  EXPECT_EQ(testsupport::ReadFile(board + "/quilldex-env.txt"),
            dir.File("cdrive") + "|" + d + "|850|1|250\n");
}

TEST(PublisherRun, ALegacyTemplateIsRenamedByOneRunAlone) {
  // The same must hold with and without the SQL file, so each way runs on a fresh board where the
  // template still has its old name.
  for (const char* sql : {"", "sql"}) {
    SCOPED_TRACE(sql);
    testsupport::TempDir dir;
    CopyExampleBoard(dir.path());
    fs::rename(dir.File("quilldex.cfg"), dir.File("header.dat"));
    std::vector<std::string> args = {"-j", "4", "board.cfg"};
    // Without this check the first round would pass an empty argument to the publisher instead of
    // none.
    if (*sql != '\0') args.push_back(sql);
    const testsupport::RunResult run = PublishBoard(args, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    // The three lines are searched for as one text, which ties the message to area 1 and shows
    // area 2 following it directly. With four programs at once, several could meet the old name
    // together; the count below demands that the message comes only once.
    const std::string renamed =
        "1.dat: 1.htm made\n"
        "  HEADER.DAT has been renamed to QUILLDEX.CFG, see HISTORY.TXT\n"
        "2.dat: 2.htm made\n";
    EXPECT_NE(run.out.find(renamed), std::string::npos) << run.out;
    EXPECT_EQ(testsupport::CountOf(run.out, "HEADER.DAT"), 1u);
    EXPECT_TRUE(testsupport::FileExists(dir.File("quilldex.cfg")));
    EXPECT_FALSE(testsupport::FileExists(dir.File("header.dat")));
    ExpectNoTemporaryFiles(dir.path());
  }
}

// A newly opened file gets the lowest free descriptor number. With 1 and 2 closed at the start, a
// page or the SQL file could be given one of them, and lines meant for standard output or standard
// error would be written into it.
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
  // With both streams closed there is no output to judge by, so the test relies on how the run
  // ended and on the files it left.
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 0);
  // The run went on as with open streams: no line landed in a file.
  for (int n = 1; n <= 5; ++n) {
    EXPECT_TRUE(testsupport::ReadFile(dir.File(std::to_string(n) + ".htm"))
                    .ends_with("</html>\r\n"));
  }
  // The two searches look for pieces of the run's report, corvine's line and the area lines. The
  // SQL file must hold neither, and must begin with area 1's statement.
  const std::string statements = testsupport::ReadFile(dir.File("pcboard.sql"));
  EXPECT_EQ(statements.find("corvine:"), std::string::npos);
  EXPECT_EQ(statements.find(".dat: "), std::string::npos);
  EXPECT_TRUE(statements.starts_with("INSERT INTO `pcboard` VALUES ('1',"));
  EXPECT_NE(testsupport::ReadFile(dir.File("index.htm")).find("</html>\r\n"),
            std::string::npos);
  ExpectNoTemporaryFiles(dir.path());
}

}  // namespace
