// The board publisher end to end, its statements: pcboard.sql whole and in
// area order on any number of threads, a failed area adding none. The built
// quilldex-publish runs on boards in a fresh folder, with the built quilldex
// and corvine.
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
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::PublishBoard;
namespace fs = std::filesystem;

using testsupport::ExpectNoTemporaryFiles;

using testsupport::MakeBigBoard;

// Publishes one 40-area board twice, with one job and then with eight, and compares both results
// with each other and with quilldex run by hand on each area file.
TEST(PublisherSql, EightAtATimeGiveTheSameStatementsAsOne) {
  testsupport::TempDir dir;
  MakeBigBoard(dir.path(), 40);
  const testsupport::RunResult one =
      PublishBoard({"-c", "-j", "1", "board.cfg", "sql"}, dir.path());
  ASSERT_EQ(one.exit_code, 0) << one.err;
  const std::string statements = testsupport::ReadFile(dir.File("pcboard.sql"));
  // Removed so that the second run has to write the file itself. Left in place, the first run's
  // statements could pass the comparison below unaided.
  fs::remove(dir.File("pcboard.sql"));
  const testsupport::RunResult eight =
      PublishBoard({"-c", "-j", "8", "board.cfg", "sql"}, dir.path());
  ASSERT_EQ(eight.exit_code, 0) << eight.err;
  // Equal output means the report lines too keep their order, whichever of the eight areas
  // finishes first.
  EXPECT_EQ(eight.out, one.out);
  EXPECT_EQ(testsupport::ReadFile(dir.File("pcboard.sql")), statements);
  ExpectNoTemporaryFiles(dir.path());

  // The statements are quilldex's own, area by area in number order.
  std::string by_hand;
  // Removing the file before each run leaves one area's statements per read. Counting n up gives
  // number order, 9 before 10, where sorted file names would put 10.dat before 2.dat.
  for (int n = 1; n <= 40; ++n) {
    fs::remove(dir.File("pcboard.sql"));
    ASSERT_EQ(testsupport::RunProgram(
                  QUILLDEX_BIN, {std::to_string(n) + ".dat", "sql"}, dir.path())
                  .exit_code,
              0);
    by_hand += testsupport::ReadFile(dir.File("pcboard.sql"));
  }
  EXPECT_EQ(statements, by_hand);
  // Two empty texts would also be equal, so the size floor keeps the comparisons from passing on
  // nothing.
  EXPECT_GT(statements.size(), 1000u);
}

TEST(PublisherSql, AFailedAreaAddsNoStatements) {
  testsupport::TempDir dir;
  MakeBigBoard(dir.path(), 6);
  // Makes the area files, so that 3.dat can be replaced below. It runs without sql: statements of
  // area 3 from an earlier sql run would be kept when the area fails, and the search for them
  // would find them.
  ASSERT_EQ(PublishBoard({"-c", "board.cfg"}, dir.path()).exit_code, 0);
  // Area 3's listing is gone: its run fails.
  testsupport::WriteFile(
      dir.File("3.dat"),
      testsupport::CrLfLines({"dirs\\NONE", "Gone", "NOBACK", "0", "3.htm",
                              "/f/", "Back", "index.htm", "4"}));
  // With -k the area files stay as they are; a corvine run could write the replaced 3.dat anew
  // from DIR.LST and undo the failure.
  const testsupport::RunResult run =
      PublishBoard({"-k", "-j", "8", "board.cfg", "sql"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  const std::string statements = testsupport::ReadFile(dir.File("pcboard.sql"));
  // The area number is the first value of a statement, and its quotes and comma keep '3' from
  // matching another number. Areas 2 and 6 show that the areas before and after the failed one
  // still add theirs.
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

TEST(PublisherSql, ListingsOutsideTheWorkFolderRunInFoldersOfTheirOwnToo) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  MakeBigBoard(board, 3);
  fs::create_directories(dir.File("shared/Lists"));
  fs::copy_file(board + "/dirs/DIR1", dir.File("shared/Lists/dir1"));
  // Three ways to name a listing: outside the work folder and in another letter case than the file
  // on disk (LISTS\DIR1 for Lists/dir1), plainly inside it, and inside it by way of the parent
  // folder.
  testsupport::WriteFile(
      board + "/DIR.LST",
      testsupport::DirListRecord("..\\shared\\LISTS\\DIR1", "Shared") +
          testsupport::DirListRecord("dirs\\DIR2", "Two") +
          testsupport::DirListRecord("..\\board\\dirs\\DIR3", "Three"));
  const testsupport::RunResult run =
      PublishBoard({"-c", "-j", "4", "board.cfg", "sql"}, board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("one at a time"), std::string::npos) << run.out;
  // The same statements as quilldex makes by hand in the work folder.
  const std::string published = testsupport::ReadFile(board + "/pcboard.sql");
  EXPECT_NE(published.find("VALUES ('1','HARBTERM.ZIP'"), std::string::npos);
  EXPECT_NE(published.find("VALUES ('3',"), std::string::npos);
  fs::remove(board + "/pcboard.sql");
  // The file is removed once, before the loop: quilldex appends to pcboard.sql, so the three runs
  // together build the whole text in area order.
  for (int n = 1; n <= 3; ++n) {
    const testsupport::RunResult made = testsupport::RunProgram(
        QUILLDEX_BIN, {std::to_string(n) + ".dat", "sql"}, board);
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
  }
  EXPECT_EQ(published, testsupport::ReadFile(board + "/pcboard.sql"));
}

}  // namespace
