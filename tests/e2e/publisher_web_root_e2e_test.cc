// The board publisher end to end, the web root: only what is served goes
// there, the board's icon only where it has none, a failed area keeps its
// live page, a page named with a folder is never written. The built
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
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::NamesIn;
using testsupport::PublishBoard;
namespace fs = std::filesystem;

using testsupport::CopyExampleBoard;

using testsupport::ExpectNoTemporaryFiles;

TEST(PublisherWebRoot, HoldsOnlyWhatIsServed) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  CopyExampleBoard(board);
  testsupport::WriteFile(dir.File("site.css"), "body { color: black }\n");
  const std::string web = dir.File("web");
  const testsupport::RunResult run =
      PublishBoard({"-o", "board", "-w", "web", "--asset", "site.css", "-j",
                    "4", "board/board.cfg", "sql"},
                   dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // The search pieces are named by their contents' hashes.
  std::vector<std::string> served = NamesIn(web);
  const std::size_t all = served.size();
  std::erase_if(served, [](const std::string& name) {
    return name.starts_with("search-") && name.ends_with(".js");
  });
  const std::size_t pieces = all - served.size();
  EXPECT_GE(pieces, 3u);
  // The mark of the board that publishes there: its id alone, no page.
  ASSERT_FALSE(served.empty());
  EXPECT_EQ(served.front(), ".quilldex-board");
  EXPECT_EQ(testsupport::ReadFile(web + "/.quilldex-board"),
            testsupport::ReadFile(board + "/.quilldex-publish/board-id"));
  served.erase(served.begin());
  EXPECT_EQ(served, (std::vector<std::string>{
                        "1.htm", "2.htm", "3.htm", "4.htm", "5.htm",
                        "favicon.ico", "index.htm", "new.htm", "paper.gif",
                        "search.htm", "site.css"}));
  EXPECT_EQ(testsupport::ReadFile(web + "/paper.gif"),
            testsupport::ReadFile(board + "/paper.gif"));
  EXPECT_EQ(testsupport::ReadFile(web + "/site.css"),
            "body { color: black }\n");
  // No page stays in the work folder; the work files stay there.
  for (const std::string& name : NamesIn(board)) {
    EXPECT_FALSE(name.ends_with(".htm")) << name;
  }
  EXPECT_TRUE(testsupport::FileExists(board + "/pcboard.sql"));
  ExpectNoTemporaryFiles(board);

  // A work file is never served, not even when named as an asset.
  for (const char* work_file :
       {"board/board.cfg", "board/DIR.LST", "board/1.dat", "board/dirs/DIR3",
        "board/quilldex.cfg", "board/pcboard.sql"}) {
    SCOPED_TRACE(work_file);
    const testsupport::RunResult refused = PublishBoard(
        {"-o", "board", "-w", "web", "--asset", work_file, "board/board.cfg"},
        dir.path());
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("is a work file of the board"),
              std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(NamesIn(web).size(), 12 + pieces);

  // The live pages are the ones a run in place makes.
  const std::string in_place = dir.File("in-place");
  CopyExampleBoard(in_place);
  ASSERT_EQ(PublishBoard({"board.cfg"}, in_place).exit_code, 0);
  for (const char* page : {"1.htm", "3.htm", "5.htm"}) {
    EXPECT_EQ(testsupport::ReadFile(web + "/" + page),
              testsupport::ReadFile(in_place + "/" + page))
        << page;
  }
}

// Browsers ask every site for /favicon.ico: the publisher puts its icon
// there and names it on its pages, unless the web root has a favicon.ico of
// the sysop's, which stays, or the template names an icon of its own.
TEST(PublisherWebRoot, TheIconGoesOnlyWhereTheWebRootHasNone) {
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  CopyExampleBoard(board);
  const std::string web = dir.File("web"), icon = web + "/favicon.ico";
  const std::string line =
      "<link rel=\"icon\" type=\"image/x-icon\" href=\"favicon.ico\">";
  const auto publish = [&] {
    const testsupport::RunResult run = PublishBoard(
        {"-o", "board", "-w", "web", "board/board.cfg"}, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  };
  publish();
  // An icon file (reserved 0, type 1, one image), as the unit test reads
  // it whole.
  EXPECT_TRUE(
      testsupport::ReadFile(icon).starts_with(std::string("\0\0\1\0\1\0", 6)));
  for (const char* page : {"index.htm", "new.htm", "search.htm"}) {
    EXPECT_NE(testsupport::ReadFile(web + "/" + page).find(line + "\r\n"),
              std::string::npos)
        << page;
  }
  testsupport::WriteFile(icon, "the sysop's icon");
  publish();
  EXPECT_EQ(testsupport::ReadFile(icon), "the sysop's icon");
  ExpectNoTemporaryFiles(web);

  // A template naming its own icon: the pages name that one alone, and no
  // icon of the publisher's is put there; one naming favicon.ico gets the
  // publisher's there, and its line is not written twice.
  ASSERT_EQ(fs::remove(icon), true);
  const std::string template_text =
      testsupport::ReadFile(board + "/quilldex.cfg");
  const std::size_t head = template_text.find("<meta");
  ASSERT_NE(head, std::string::npos);
  for (const char* own : {"<link rel=\"icon\" href=\"lantern.png\">",
                          "<link rel=\"icon\" href=\"favicon.ico\">"}) {
    SCOPED_TRACE(own);
    std::string text = template_text;
    text.insert(head, std::string(own) + "\r\n");
    testsupport::WriteFile(board + "/quilldex.cfg", text);
    publish();
    const bool ours = std::string(own).find("favicon") != std::string::npos;
    EXPECT_EQ(testsupport::FileExists(icon), ours);
    const std::string index = testsupport::ReadFile(web + "/index.htm");
    EXPECT_NE(index.find(own), std::string::npos);
    EXPECT_EQ(index.find(line), std::string::npos);
    EXPECT_EQ(index.find("rel=\"icon\""), index.rfind("rel=\"icon\""));
  }
}

TEST(PublisherWebRoot, AFailedAreaKeepsItsLivePage) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const std::string web =
      dir.File("../" + fs::path(dir.path()).filename().string() + "-web");
  ASSERT_EQ(PublishBoard({"-w", web, "board.cfg"}, dir.path()).exit_code, 0);
  const std::string live_2 = testsupport::ReadFile(web + "/2.htm");
  const std::string live_1 = testsupport::ReadFile(web + "/1.htm");
  ASSERT_NE(live_2.find("cut&amp;pst.zip"), std::string::npos);

  // Area 1 gets a new file; area 2 loses its listing.
  testsupport::WriteFile(
      dir.File("dirs/DIR1"),
      testsupport::ReadFile(dir.File("dirs/DIR1")) +
          testsupport::Entry("ADDED.ZIP", "1234", "12-01-95", "Added") +
          "\r\n");
  fs::remove(dir.File("dirs/DIR2"));
  const testsupport::RunResult run =
      PublishBoard({"-w", web, "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("2.dat: FAILED (exit 1)\n"), std::string::npos);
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
      PublishBoard({"-w", web, "board.cfg"}, dir.path());
  EXPECT_EQ(half.exit_code, 1);
  EXPECT_NE(half.out.find("5 areas: 0 made, 0 without update, 5 failed\n"),
            std::string::npos)
      << half.out;
  // Pages are made in folders of the areas' own, never in the work folder.
  EXPECT_FALSE(testsupport::FileExists(dir.File("1.htm")));
  EXPECT_EQ(testsupport::ReadFile(web + "/1.htm"), live_now);
  fs::remove_all(web);
}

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
  ASSERT_EQ(PublishBoard({"-w", web, "board.cfg"}, work).exit_code, 0);
  // Line 5 of 3.dat edited to put the page one folder up.
  std::string dat = testsupport::ReadFile(work + "/3.dat");
  const std::size_t at = dat.find("3.htm");
  ASSERT_NE(at, std::string::npos);
  dat.replace(at, 5, "../outside.htm");
  testsupport::WriteFile(work + "/3.dat", dat);
  const testsupport::RunResult run =
      PublishBoard({"-k", "-w", web, "board.cfg"}, work);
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
      PublishBoard({"-k", "-w", web, "board.cfg"}, work);
  EXPECT_NE(folder.out.find("3.dat: FAILED (page name \"pages/3.htm\" is no "
                            "plain file name: not put into the web root)\n"),
            std::string::npos)
      << folder.out;
  EXPECT_FALSE(fs::exists(web + "/pages"));
  EXPECT_NE(run.out.find("5 areas: 4 made"), std::string::npos) << run.out;
}

}  // namespace
