// The publisher run unattended, every night, on boards with the mistakes
// sysops make: one bad area never stops the board, the live site always
// works and repairs itself, one publish at a time, and pcboard.sql holds the
// board once.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/example_board.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::CopyExampleBoard;
using testsupport::ExpectNoTemporaryFiles;
using testsupport::PublishBoard;
using testsupport::RunResult;

// Line `number` (from 1) of a CR LF text file replaced by `text`.
void SetLine(const std::string& path, int number, const std::string& text) {
  std::vector<std::string> lines =
      testsupport::TextLines(testsupport::ReadFile(path));
  // A failed ASSERT leaves this helper alone, and the calling test goes on with the file
  // unchanged. `number` must be at least 1, since number - 1 is the index.
  ASSERT_GE(lines.size(), static_cast<std::size_t>(number)) << path;
  lines[static_cast<std::size_t>(number - 1)] = text;
  // The views point into the strings of `lines`, so they are taken after the replacement, and
  // `lines` must stay as it is until the file is written.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  testsupport::WriteFile(path, testsupport::CrLfLines(views));
}

// The number of an area file's name ("3.dat", "3.DAT"), 0 for any other.
int AreaNumberOf(const std::string& name) {
  // Five characters is the shortest name with a digit, such as "1.dat". The test keeps ".dat"
  // alone from reaching stoi with no digits, which would throw.
  if (name.size() < 5 || (!name.ends_with(".dat") && !name.ends_with(".DAT"))) {
    return 0;
  }
  // Cuts off the four characters of the extension: "12.dat" leaves "12" and gives 12, while
  // "a1.dat" leaves "a1" and gives 0.
  const std::string digits = name.substr(0, name.size() - 4);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(digits);
}

using testsupport::Has;

// The exit code and both output streams in one text, put behind an assertion so that a failure
// shows what the program said.
std::string Shown(const RunResult& run) {
  return "exit " + std::to_string(run.exit_code) + "\n" + run.out + run.err;
}

// lstat looks at the name itself, so a link in place of a file would show the link's own mode. The
// mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The time keeps its nanoseconds. If stat fails, the test is marked failed and the zeroed time is
// returned, as EXPECT does not leave the function.
struct timespec MtimeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mtim;
}

// Both fields count: a file written again within the same second differs in the nanoseconds alone.
bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A board published once into `web`, as every test here starts.
class PublishedBoard : public ::testing::Test {
 protected:
  // When this ASSERT fails, GoogleTest skips the test body, so each test may rely on area files in
  // `work_` and live pages in `web_`.
  void SetUp() override {
    CopyExampleBoard(work_);
    const RunResult first = PublishBoard({"-w", web_, "board.cfg"}, work_);
    ASSERT_EQ(first.exit_code, 0) << Shown(first);
  }
  // The fixed arguments go in front, so what a test passes comes after the configuration file's
  // name. Publish({"noforce"}) runs with -w, the web root, board.cfg, noforce.
  RunResult Publish(std::vector<std::string> args) {
    args.insert(args.begin(), {"-w", web_, "board.cfg"});
    return PublishBoard(args, work_);
  }
  // Declared before `work_` and `web_`, whose initialisers call it: members are initialised in the
  // order of their declaration.
  testsupport::TempDir dir_;
  const std::string work_ = dir_.File("board");
  const std::string web_ = dir_.File("web");
};

TEST_F(PublishedBoard, ABadAreaFileFailsAloneAndEveryOtherAreaIsPublished) {
  const std::string live_3 = testsupport::ReadFile(web_ + "/3.htm");
  // The ninth line of an area file is its header-line count, so a word there makes the file
  // unreadable for area 3 while the other four stay good.
  SetLine(work_ + "/3.dat", 9, "three");
  const std::string bad = testsupport::ReadFile(work_ + "/3.dat");
  const std::string listing = testsupport::ReadFile(work_ + "/dirs/DIR1");
  // A new entry in area 1's listing gives its page something to change. Without it, the old live
  // page would look the same as one published again.
  testsupport::WriteFile(
      work_ + "/dirs/DIR1",
      listing + testsupport::Entry("NEW.ZIP", "10", "01-02-95", "New") +
          "\r\n");
  // -k keeps corvine from running, which could write a good 3.dat over the bad one.
  const RunResult run = Publish({"-k", "--headers", "auto", "-j", "3"});
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_TRUE(Has(run.out,
                  "3.dat: FAILED (line 9 of \"3.dat\" (header-line count) is "
                  "not a number: \"three\")\n"))
      << run.out;
  for (const char* made :
       {"1.dat: 1.htm made\n", "2.dat: 2.htm made\n", "4.dat: 4.htm made\n",
        "5.dat: 5.htm made\n", "index.htm made\n",
        "5 areas: 4 made, 0 without update, 1 failed\n"}) {
    EXPECT_TRUE(Has(run.out, made)) << made << run.out;
  }
  EXPECT_FALSE(Has(run.out + run.err, "unhandled exception")) << Shown(run);
  // The whole text is compared, so an extra warning or a second failed area would show here as
  // well.
  EXPECT_EQ(run.err, "quilldex-publish: failed areas: 3\n");
  // Its live page stays, the index still lists it, its file is untouched.
  EXPECT_EQ(testsupport::ReadFile(web_ + "/3.htm"), live_3);
  EXPECT_TRUE(
      Has(testsupport::ReadFile(web_ + "/index.htm"), "<a href=\"3.htm\">"));
  EXPECT_TRUE(Has(testsupport::ReadFile(web_ + "/1.htm"), "new.zip"));
  EXPECT_EQ(testsupport::ReadFile(work_ + "/3.dat"), bad);

  // The check reads the same bad file without publishing and has to give the same reason, under
  // its own "area 3:" heading.
  const RunResult check = PublishBoard({"--check", "board.cfg"}, work_);
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_TRUE(Has(check.out,
                  "area 3: line 9 of \"3.dat\" (header-line count) is not a "
                  "number: \"three\"\n"))
      << check.out;
}

TEST_F(PublishedBoard, AListingThatIsNoPlainFileFailsItsAreaAlone) {
  // A FIFO would hold quilldex, and the board pages' reading, for good.
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "no FIFO for a Windows program under Wine";
  }
  const std::string live_2 = testsupport::ReadFile(web_ + "/2.htm");
  std::filesystem::remove(work_ + "/dirs/DIR2");
  ASSERT_EQ(mkfifo((work_ + "/dirs/DIR2").c_str(), 0644), 0);
  // Opening a FIFO for reading blocks until a writer comes. The limit of 60 seconds turns such a
  // hang into a failed test, and this is why the publisher is started through RunProgram, which
  // takes the options, with its -b given here.
  testsupport::RunOptions options;
  options.seconds = 60;
  const RunResult run = testsupport::RunProgram(
      PUBLISHER_BIN, {"-b", testsupport::BuildDir(), "-w", web_, "board.cfg"},
      work_, options);
  // An ASSERT, because the output of a run that hung says nothing about the lines checked next.
  ASSERT_FALSE(run.hung) << Shown(run);
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  // Matched in two halves, which leaves open how the message spells the listing's path between
  // them.
  EXPECT_TRUE(Has(run.out, "2.dat: FAILED (its listing ")) << run.out;
  EXPECT_TRUE(Has(run.out, " is not a plain file)\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "5 areas: 4 made, 0 without update, 1 failed\n"))
      << run.out;
  EXPECT_EQ(testsupport::ReadFile(web_ + "/2.htm"), live_2);

  // The check reports it without opening it, and goes on to the others.
  const RunResult check = testsupport::RunProgram(
      PUBLISHER_BIN,
      {"-b", testsupport::BuildDir(), "--check", "-u", "437", "board.cfg"},
      work_, options);
  ASSERT_FALSE(check.hung) << Shown(check);
  EXPECT_EQ(check.exit_code, 1) << Shown(check);
  EXPECT_TRUE(Has(check.out,
                  "area 2: its listing dirs\\DIR2 is not a plain "
                  "file\n"))
      << check.out;
  // The FIFO exists under its name, so "not found" would send the sysop after the wrong fault.
  EXPECT_FALSE(Has(check.out, "not found")) << check.out;
  // Area 5 comes after the bad area 2, so its line proves that the check went on to the end of the
  // list.
  EXPECT_TRUE(Has(check.out, "area 5: listing dirs\\DIR5 is dirs/DIR5\n"))
      << check.out;
  EXPECT_TRUE(Has(check.out, "check: 5 areas, 1 with findings\n")) << check.out;
}

TEST_F(PublishedBoard, AnAreaFileThatIsNoPlainFileFailsItsAreaAlone) {
  // A FIFO would hold the publisher's reading, and corvine's writing, for
  // good: it is never opened, and corvine is not run over it.
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "no FIFO for a Windows program under Wine";
  }
  std::filesystem::remove(work_ + "/3.dat");
  ASSERT_EQ(mkfifo((work_ + "/3.dat").c_str(), 0644), 0);
  testsupport::RunOptions options;
  options.seconds = 60;
  struct Case {
    const char* flag;
    const char* corvine;  // the line on corvine, "" for none
  };
  // With -k nothing is said of corvine. With -c it would be run, and the report has to open with
  // the reason why it was not.
  for (const Case& c :
       {Case{"-k", ""}, Case{"-c",
                             "corvine not run: 3.dat is not a plain "
                             "file\n"}}) {
    const RunResult run = testsupport::RunProgram(
        PUBLISHER_BIN,
        {"-b", testsupport::BuildDir(), c.flag, "-w", web_, "board.cfg"}, work_,
        options);
    ASSERT_FALSE(run.hung) << c.flag << Shown(run);
    EXPECT_EQ(run.exit_code, 1) << c.flag << Shown(run);
    // This is the test that counts for -k: its expected line is "", and starts_with("") below
    // holds for any output.
    EXPECT_EQ(Has(run.out, "corvine"), *c.corvine != '\0') << run.out;
    EXPECT_TRUE(run.out.starts_with(c.corvine)) << run.out;
    EXPECT_TRUE(Has(run.out, "3.dat: FAILED (3.dat is not a plain file)\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "5 areas: 4 made, 0 without update, 1 failed\n"))
        << run.out;
  }
  const RunResult check = testsupport::RunProgram(
      PUBLISHER_BIN,
      {"-b", testsupport::BuildDir(), "--check", "-u", "437", "board.cfg"},
      work_, options);
  ASSERT_FALSE(check.hung) << Shown(check);
  EXPECT_EQ(check.exit_code, 1) << Shown(check);
  EXPECT_TRUE(Has(check.out, "area 3: 3.dat is not a plain file\n"))
      << check.out;
  EXPECT_TRUE(Has(check.out, "check: 5 areas, 1 with findings\n")) << check.out;
}

TEST_F(PublishedBoard, CorvineRunsAgainWhenTheAreaFilesDoNotMatchDirLst) {
  const std::string corvine_ran = "corvine: 5 area files from DIR.LST\n";
  // A write cut off by a full disk: 4.dat short.
  const std::string four = testsupport::ReadFile(work_ + "/4.dat");
  // Half of the file's bytes are kept, so 4.dat is there under its name but incomplete; a look at
  // which names exist would miss it.
  testsupport::WriteFile(work_ + "/4.dat", four.substr(0, four.size() / 2));
  RunResult run = Publish({});
  EXPECT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_TRUE(run.out.starts_with(corvine_ran)) << run.out;
  EXPECT_TRUE(Has(run.out, "5 areas: 5 made")) << run.out;
  // Byte for byte what it was before the cut, so the area file was written anew from DIR.LST.
  EXPECT_EQ(testsupport::ReadFile(work_ + "/4.dat"), four);

  // An area file deleted: corvine again; with -k, the area fails alone.
  fs::remove(work_ + "/3.dat");
  // With -k the missing file is not made again, which leaves the damage in place for the next run
  // without -k to repair.
  run = Publish({"-k"});
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_TRUE(Has(run.out, "3.dat: FAILED (3.dat is missing)\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "5 areas: 4 made, 0 without update, 1 failed\n"))
      << run.out;
  run = Publish({});
  EXPECT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_TRUE(run.out.starts_with(corvine_ran)) << run.out;

  // corvine failing: no area runs, the live site stays, exit 1.
  const std::string live_1 = testsupport::ReadFile(web_ + "/1.htm");
  fs::remove(work_ + "/DIR.LST");
  // Both files have to go: the missing 2.dat makes a corvine run necessary, and the missing
  // DIR.LST makes that run fail.
  fs::remove(work_ + "/2.dat");
  run = Publish({});
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_TRUE(Has(run.err, "corvine failed (exit 1)")) << run.err;
  // Areas report on standard output, so an empty one shows that none was begun after corvine
  // failed.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testsupport::ReadFile(web_ + "/1.htm"), live_1);
  // corvine is not started under -k, so the missing directory list is reported by the publisher
  // itself and not as a corvine failure.
  run = Publish({"-k"});
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_EQ(run.err,
            "quilldex-publish: the directory list DIR.LST is missing\n");
}

TEST_F(PublishedBoard, AnAreaIsStampedOnlyOnceItsPageIsLive) {
  // A folder in the way of area 2's live page: the page cannot go live.
  fs::remove(web_ + "/2.htm");
  // A file cannot be renamed over a folder, so area 2's page can be made but not put in its place.
  fs::create_directory(web_ + "/2.htm");
  // A minute ahead of the clock, the listing is newer than 2.dat however fast the test runs, so
  // noforce has to take area 2 as due.
  testsupport::SetMtime(work_ + "/dirs/DIR2", std::time(nullptr) + 60);
  const struct timespec before = MtimeOf(work_ + "/2.dat");
  // Two runs, because the harm of stamping too early would show in the second: it would find area
  // 2 up to date and report no failure, with the page still not live.
  for (int night = 0; night < 2; ++night) {
    const RunResult run = Publish({"noforce"});
    EXPECT_EQ(run.exit_code, 1) << Shown(run);
    EXPECT_TRUE(Has(run.out, "2.dat: FAILED (cannot put 2.htm live in " +
                                 testsupport::PathAsProgramsNameIt(web_) +
                                 ": a folder has that name)\n"))
        << run.out;
    // The time of 2.dat is the stamp that noforce goes by. Unchanged, it keeps the area due.
    EXPECT_TRUE(SameTime(MtimeOf(work_ + "/2.dat"), before));
  }
  fs::remove(web_ + "/2.htm");
  // With the folder gone, area 2 is made with no further change to its listing: the failed runs
  // left it due. Area 1 being kept shows that noforce was in force.
  RunResult run = Publish({"noforce"});
  EXPECT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_TRUE(Has(run.out, "2.dat: 2.htm made\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "1.dat: no update, page kept\n")) << run.out;

  // A live page deleted (or a new web root): noforce restores it.
  fs::remove(web_ + "/5.htm");
  // The listing of area 5 has not changed, so the missing live page by itself has to make the area
  // due.
  run = Publish({"noforce"});
  EXPECT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_TRUE(Has(run.out, "5.dat: 5.htm made\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "4.dat: no update, page kept\n")) << run.out;
  // The end tag proves that the page is whole, not just that a file of that name is back.
  EXPECT_TRUE(testsupport::ReadFile(web_ + "/5.htm").ends_with("</html>\r\n"));
  ExpectNoTemporaryFiles(web_);
  ExpectNoTemporaryFiles(work_);
}

TEST_F(PublishedBoard,
       AreasMarkedDueAreMadeUntilEachHasItsNoteThenTheMarkGoes) {
  // What a publish stopped after corvine leaves: the mark, and the notes of
  // the areas it put live.
  const std::string state = work_ + "/.quilldex-publish";
  testsupport::WriteFile(state + "/due", "due\n");
  fs::create_directories(state + "/done");
  // An empty file named after the area is its note. Area 3 is left without one, so it alone is
  // still to be made.
  for (const char* n : {"1", "2", "4", "5"}) {
    testsupport::WriteFile(state + "/done/" + n, "");
  }
  // noforce is set aside for area 3 and holds for the other four, which gives the counts of 1 made
  // and 4 without update.
  RunResult run = Publish({"noforce"});
  EXPECT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_TRUE(Has(run.out,
                  "noforce left out for 1 area not made since corvine wrote "
                  "the area files anew\n"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "3.dat: 3.htm made\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "5 areas: 1 made, 4 without update, 0 failed\n"))
      << run.out;
  ExpectNoTemporaryFiles(work_);

  // Notes without their mark (a stop as the mark went) are no mark.
  fs::create_directories(state + "/done");
  // If this lone note counted as a mark, areas 1, 2, 4 and 5, which have no note, would be made.
  // The count of 0 made below rules that out.
  testsupport::WriteFile(state + "/done/3", "");
  run = Publish({"noforce"});
  EXPECT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_TRUE(Has(run.out, "5 areas: 0 made, 5 without update, 0 failed\n"))
      << run.out;
  ExpectNoTemporaryFiles(work_);
}

TEST(PageNames, ThatCollideFailAloneBeforeQuilldexRuns) {
  // `page` goes into area 3's page-name line, and `why` is what the report says after the quoted
  // name. Several names are in another letter case than the file they collide with, such as
  // NEW.HTM for new.htm, so a comparison by exact spelling would fail here.
  const struct {
    const char* page;
    const char* why;
  } kCases[] = {
      {"index.htm", "is a page of the board's own"},
      {"NEW.HTM", "is a page of the board's own"},
      {"2.htm", "is also the page of area 2"},
      {"error.txt", "is a work file of the board"},
      {"pcboard.sql", "is a work file of the board"},
      {"board.cfg", "is a work file of the board"},
      {"DIR.LST", "is a work file of the board"},
      {"quilldex.cfg", "is a work file of the board"},
      {"include.cfg", "is a work file of the board"},
      {"4.dat", "is a work file of the board"},
      {"dirs/DIR3", "is a work file of the board"},
      {"../3.htm", "lies outside the work folder"},
      {"SEARCH.HTM", "is a page of the board's own"},
      {"search-0123456789abcdef.js", "is a name of the board's search data"},
      {"Index-2.htm", "is a page of the board's own"},
      {"sitemap-12.xml", "is the board's sitemap"},
      {"sha256sums", "is the board's checksums"},
      {"CON", "is a DOS device name, which no Windows host takes as a file"},
      {"nul.htm",
       "is a DOS device name, which no Windows host takes as a file"},
      {"Com1.txt",
       "is a DOS device name, which no Windows host takes as a file"},
      {"dirs/LPT9.html",
       "is a DOS device name, which no Windows host takes as a file"},
      {".htaccess",
       "begins with a dot: a hidden name, which web servers keep to "
       "themselves"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.page);
    // A fresh board for each name: every run makes pages again, and one case must not change what
    // the next one starts from.
    testsupport::TempDir top;
    const std::string board = top.File("board");
    const auto File = [&](const std::string& name) {
      return board + "/" + name;
    };
    CopyExampleBoard(board);
    // A full publish with sql first, so that the files to be protected, pcboard.sql among them,
    // exist before a page tries to take their names.
    ASSERT_EQ(PublishBoard({"board.cfg", "sql"}, board).exit_code, 0);
    // A run log with a known line: were quilldex started on the bad area and logged a failure, the
    // file would no longer match its recorded bytes.
    testsupport::WriteFile(File("error.txt"), "20261201 - an old line\r\n");
    SetLine(File("3.dat"), 5, c.page);
    std::vector<std::pair<std::string, std::string>> work_files;
    // Bytes are recorded after area 3 is changed and before the run. 3.dat itself is not in the
    // list.
    for (const char* name :
         {"index.htm", "2.htm", "error.txt", "pcboard.sql", "board.cfg",
          "DIR.LST", "quilldex.cfg", "include.cfg", "4.dat", "dirs/DIR3"}) {
      work_files.emplace_back(name, testsupport::ReadFile(File(name)));
    }
    const RunResult run = PublishBoard({"-k", "board.cfg", "sql"}, board);
    EXPECT_EQ(run.exit_code, 1) << Shown(run);
    EXPECT_TRUE(Has(run.out, "3.dat: FAILED (page name \"" +
                                 std::string(c.page) + "\" " + c.why + ")\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "5 areas: 4 made, 0 without update, 1 failed"))
        << run.out;
    for (const auto& [name, bytes] : work_files) {
      // The four good areas and the board pages are still published, so these three are written
      // again. The two pages are judged below by their content instead.
      if (name == "index.htm" || name == "2.htm" || name == "pcboard.sql") {
        continue;  // made again by this run
      }
      EXPECT_EQ(testsupport::ReadFile(File(name)), bytes) << name;
    }
    // Text that belongs to the board index, which area 3's file listing would have replaced had it
    // gone to index.htm.
    EXPECT_TRUE(
        Has(testsupport::ReadFile(File("index.htm")), "quilldex-publish"));
    EXPECT_TRUE(Has(testsupport::ReadFile(File("2.htm")), "cut&amp;pst.zip"));
    // For the page name "../3.htm" this is the place beside the board folder where the page would
    // have landed.
    EXPECT_FALSE(testsupport::FileExists(File("../3.htm")));
  }
}

// Whatever the publisher writes into the web root or the work folder, no
// area's page may take its name, in any letter case; nor may a page whose
// name the area file's reading would cut short.
TEST(PageNames, NoneTakesANameThePublisherWrites) {
  testsupport::TempDir dir;
  const std::string work = dir.File("board");
  const std::string web = dir.File("web");
  CopyExampleBoard(work);
  // The names there before the first publish. Whatever is new afterwards was written by the
  // publisher or the programs it ran.
  const std::vector<std::string> before = testsupport::NamesIn(work);
  const std::vector<std::string> publish = {
      "-w", web, "--site-url", "http://bbs.example.org/", "board.cfg", "sql"};
  ASSERT_EQ(PublishBoard(publish, work).exit_code, 0);
  std::vector<std::string> written;
  // The names are gathered from a real publish rather than listed here, so a new kind of published
  // file is covered without a change to this test.
  for (const std::string& name : testsupport::NamesIn(web)) {
    // Leaves out 1.htm to 5.htm, the areas' own pages: five characters, a first digit from 1 to 5,
    // and the .htm ending. The background paper.gif is left out too, being a copy of the board's
    // file.
    const bool area_page = name.size() == 5 && name.ends_with(".htm") &&
                           name[0] >= '1' && name[0] <= '5';
    if (!area_page && name != "paper.gif") written.push_back(name);
  }
  for (const std::string& name : testsupport::NamesIn(work)) {
    if (std::find(before.begin(), before.end(), name) == before.end() &&
        AreaNumberOf(name) == 0) {
      written.push_back(name);
    }
  }
  // The board pages, search data, feed, sitemap, the publisher's folder and
  // pcboard.sql at least.
  ASSERT_GE(written.size(), 8u);
  std::vector<std::string> pages = written;
  // 300 letters and the ending make 304 characters, the case of a name too long to be read whole.
  pages.push_back(std::string(300, 'p') + ".htm");
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    // The capitals make this a different name on a file system that tells case apart, so the
    // refusal has to come from a comparison that ignores case.
    std::string upper = page;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    // Each round overwrites the same line of 3.dat, so one board serves for all names. -k below
    // keeps corvine from writing the line back.
    SetLine(work + "/3.dat", 5, upper);
    const RunResult run = PublishBoard({"-k", "-w", web, "board.cfg"}, work);
    EXPECT_EQ(run.exit_code, 1) << Shown(run);
    EXPECT_TRUE(Has(run.out, "3.dat: FAILED (")) << run.out;
    EXPECT_TRUE(Has(run.out, "5 areas: 4 made, 0 without update, 1 failed"))
        << run.out;
    EXPECT_FALSE(testsupport::FileExists(web + "/" + upper));
  }
}

TEST(WebRoot, WorkFilesNeverReachItWhateverTheirSpellingOrLinks) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
  }
  testsupport::TempDir dir;
  const std::string work = dir.File("board");
  const std::string web = dir.File("web");
  CopyExampleBoard(work);
  // Run without a web root, just to have the area files whose lines are changed next.
  ASSERT_EQ(PublishBoard({"board.cfg"}, work).exit_code, 0);
  SetLine(work + "/1.dat", 3, "./DIR.LST");
  SetLine(work + "/2.dat", 3, "dirs/./DIR1");
  // This background is a proper picture; what stands in its way is the link planted at its
  // folder's name in the web root.
  SetLine(work + "/3.dat", 3, "images/tile.gif");
  fs::create_directories(work + "/images");
  testsupport::WriteFile(work + "/images/tile.gif", "GIF");
  // A folder link planted in the web root, leading elsewhere.
  fs::create_directories(web);
  fs::create_directories(dir.File("elsewhere"));
  fs::create_directory_symlink(dir.File("elsewhere"), web + "/images");
  const RunResult run = PublishBoard({"-k", "-w", web, "board.cfg"}, work);
  // Exit 1 comes from the background that could not go live, not from an area: all five are made,
  // as the summary below shows.
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_TRUE(Has(run.err, "cannot put images/tile.gif live: " + web +
                               "/images is no folder (a link there is never "
                               "followed)"))
      << run.err;
  // Had the link been followed, tile.gif would now lie in this folder.
  EXPECT_TRUE(fs::is_empty(dir.File("elsewhere")));
  for (const char* work_file : {"DIR.LST", "dirs", "board.cfg", "1.dat"}) {
    EXPECT_FALSE(testsupport::FileExists(web + "/" + work_file)) << work_file;
  }
  EXPECT_TRUE(Has(run.out, "5 areas: 5 made")) << run.out;

  // An --asset that is a link to a work file, a web root that is a link to
  // the work folder: refused before any area runs.
  fs::create_symlink(work + "/DIR.LST", dir.File("site.css"));
  RunResult refused = PublishBoard(
      {"-k", "-w", web, "--asset", dir.File("site.css"), "board.cfg"}, work);
  // Exit 2 stands for a refused command line, as against exit 1 for a publish that ran into
  // trouble.
  EXPECT_EQ(refused.exit_code, 2) << Shown(refused);
  EXPECT_TRUE(Has(refused.err, "is a work file of the board")) << refused.err;
  fs::create_directory_symlink(work, dir.File("www"));
  // The name www differs from the work folder's, but both lead to the same place, and pages
  // published there would lie among the work files.
  refused = PublishBoard({"-k", "-w", dir.File("www"), "board.cfg"}, work);
  EXPECT_EQ(refused.exit_code, 2) << Shown(refused);
  EXPECT_TRUE(Has(refused.err, "must not hold the work folder")) << refused.err;
}

TEST(WebRoot, CarriesTheMarkOfOneBoardAndNoOtherPublishesThere) {
  testsupport::TempDir dir;
  const std::string first = dir.File("first");
  const std::string second = dir.File("second");
  const std::string web = dir.File("web");
  CopyExampleBoard(first);
  CopyExampleBoard(second);
  ASSERT_EQ(PublishBoard({"-w", web, "board.cfg"}, first).exit_code, 0);
  // Read once and compared with the board's own copy and with the second web root's mark, so the
  // id has to belong to the board and not to the folder it is published to.
  const std::string mark = testsupport::ReadFile(web + "/.quilldex-board");
  // A random id, never a path.
  EXPECT_EQ(mark.size(), 33u);
  EXPECT_FALSE(Has(mark, "/"));
  EXPECT_EQ(mark, testsupport::ReadFile(first + "/.quilldex-publish/board-id"));
  // The same board again, and into a second web root: both its own.
  ASSERT_EQ(PublishBoard({"-w", web, "board.cfg"}, first).exit_code, 0);
  ASSERT_EQ(
      PublishBoard({"-w", dir.File("web2"), "board.cfg"}, first).exit_code, 0);
  EXPECT_EQ(testsupport::ReadFile(dir.File("web2") + "/.quilldex-board"), mark);

  // The second board needs area files before one can be edited. Without -w, this run leaves the
  // shared web root alone.
  ASSERT_EQ(PublishBoard({"board.cfg"}, second).exit_code, 0);
  SetLine(second + "/1.dat", 2, "Another board");
  // Every live file with its bytes, to prove that the refused publish changed nothing there.
  std::map<std::string, std::string> live;
  for (const std::string& name : testsupport::NamesIn(web)) {
    live[name] = testsupport::ReadFile(web + "/" + name);
  }
  const RunResult other = PublishBoard({"-k", "-w", web, "board.cfg"}, second);
  EXPECT_EQ(other.exit_code, 1) << Shown(other);
  EXPECT_EQ(other.err, "quilldex-publish: the web root " +
                           testsupport::PathAsProgramsNameIt(web) +
                           " is another board's: its mark .quilldex-board "
                           "names another board than this one (give each "
                           "board a web root of its own; to move the web root "
                           "to this board, remove the mark)\n");
  EXPECT_EQ(other.out, "");
  for (const auto& [name, bytes] : live) {
    EXPECT_EQ(testsupport::ReadFile(web + "/" + name), bytes) << name;
  }
  // The loop above finds changed or missing files, and the count finds added ones.
  EXPECT_EQ(testsupport::NamesIn(web).size(), live.size());

  // The mark removed, the web root is the second board's.
  fs::remove(web + "/.quilldex-board");
  const RunResult moved = PublishBoard({"-k", "-w", web, "board.cfg"}, second);
  EXPECT_EQ(moved.exit_code, 0) << Shown(moved);
  // The title set in the second board's 1.dat, so the live page is now that board's and not the
  // first one's.
  EXPECT_TRUE(Has(testsupport::ReadFile(web + "/1.htm"), "Another board"));
  // The web root now bears the second board's mark, so the first board is refused in its turn.
  EXPECT_EQ(PublishBoard({"-w", web, "board.cfg"}, first).exit_code, 1);
}

TEST(WebRoot, ABackgroundLinkedFromOutsideTheBoardIsNeverServed) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
  }
  const struct {
    const char* background;  // line 3 of every area file
    bool folder_link;        // else the file itself is the link
  } kCases[] = {{"paper.gif", false}, {"images/tile.gif", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.background);
    testsupport::TempDir dir;
    const std::string work = dir.File("board");
    const std::string web = dir.File("web");
    const std::string outside = dir.File("outside");
    CopyExampleBoard(work);
    ASSERT_EQ(PublishBoard({"board.cfg"}, work).exit_code, 0);
    fs::create_directories(outside);
    // Content that would be recognisable in the web root if the link were followed.
    testsupport::WriteFile(outside + "/tile.gif", "secret");
    // In one case the link is the folder on the path and in the other the file itself, so checking
    // just the last name of the path would miss the first.
    if (c.folder_link) {
      fs::create_directory_symlink(outside, work + "/images");
    } else {
      fs::remove(work + "/paper.gif");
      fs::create_symlink(outside + "/tile.gif", work + "/paper.gif");
    }
    // All five areas name the same background, yet the expected error text holds the message once.
    for (int area = 1; area <= 5; ++area) {
      SetLine(work + "/" + std::to_string(area) + ".dat", 3, c.background);
    }
    const RunResult run = PublishBoard({"-k", "-w", web, "board.cfg"}, work);
    EXPECT_EQ(run.exit_code, 1) << Shown(run);
    EXPECT_EQ(run.err, "quilldex-publish: the background " +
                           std::string(c.background) +
                           " is a link leading outside the work folder: not "
                           "copied into the web root\n");
    // symlink_status does not follow links, so a link left under this name would count as present
    // even if it led nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(web + "/" + c.background)));
    EXPECT_TRUE(Has(run.out, "5 areas: 5 made")) << run.out;
  }
  // A link that stays inside the work folder is served as before.
  testsupport::TempDir dir;
  const std::string work = dir.File("board");
  CopyExampleBoard(work);
  fs::rename(work + "/paper.gif", work + "/dirs/paper.gif");
  // The target is relative to the folder the link lies in, so this link leads to dirs/paper.gif
  // within the board.
  fs::create_symlink("dirs/paper.gif", work + "/paper.gif");
  const RunResult inside =
      PublishBoard({"-w", dir.File("web"), "board.cfg"}, work);
  EXPECT_EQ(inside.exit_code, 0) << Shown(inside);
  EXPECT_EQ(testsupport::ReadFile(dir.File("web/paper.gif")),
            testsupport::ReadFile(work + "/dirs/paper.gif"));
}

TEST(WebRoot, EverythingLiveHasTheModeOfANewFileOrOfTheFileItReplaces) {
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << "POSIX modes";
  // Run once with the web root beside the board and once on another file system. rename() cannot
  // move a file across file systems, so the modes are checked for both.
  for (const bool other_file_system : {false, true}) {
    SCOPED_TRACE(other_file_system);
    testsupport::TempDir dir;
    std::string web = dir.File("web");
    struct stat here {
    }, shm{};
    if (other_file_system) {
      // Two paths with the same st_dev lie on one file system and would only repeat the first
      // case. The case is then passed over with a note instead of failing.
      if (stat("/dev/shm", &shm) != 0 || stat(dir.path().c_str(), &here) != 0 ||
          here.st_dev == shm.st_dev) {
        std::cout << "no second file system at /dev/shm\n";
        continue;
      }
      web = testsupport::MakeTempDirectory("/dev/shm/quilldex-web-");
    }
    CopyExampleBoard(dir.File("board"));
    testsupport::WriteFile(dir.File("site.css"), "body {}\n");
    // 0600 differs from the 0640 expected below, so an asset that took over its source's mode
    // would be noticed.
    chmod(dir.File("site.css").c_str(), 0600);
    // A new file asked for with 0666 gets 0666 without the bits of 027, which is 0640. The mask
    // belongs to the whole process and passes to the publisher started from it.
    const mode_t old_mask = umask(027);
    const RunResult run =
        PublishBoard({"-w", web, "--asset", dir.File("site.css"), "board.cfg"},
                     dir.File("board"));
    // Put back before the ASSERT, which would otherwise leave the test with the changed mask in
    // place for those that follow.
    umask(old_mask);
    ASSERT_EQ(run.exit_code, 0) << Shown(run);
    for (const char* name :
         {"1.htm", "5.htm", "index.htm", "new.htm", "paper.gif", "site.css"}) {
      EXPECT_EQ(ModeOf(web + "/" + name), 0640u) << name;
    }
    // 0604 is neither the mode of a new file here nor one the publisher was given, so finding it
    // again after the next run shows that the replaced file's mode was carried over.
    chmod((web + "/1.htm").c_str(), 0604);
    const RunResult again =
        PublishBoard({"-c", "-w", web, "board.cfg"}, dir.File("board"));
    ASSERT_EQ(again.exit_code, 0) << Shown(again);
    EXPECT_EQ(ModeOf(web + "/1.htm"), 0604u);
    EXPECT_EQ(ModeOf(web + "/2.htm"), 0640u);
    ExpectNoTemporaryFiles(web);
    // This folder lies outside the TempDir, which would not remove it.
    if (other_file_system) fs::remove_all(web);
  }
}

// The statements of each area once, in area order: what the areas make by
// hand, each appended to an empty pcboard.sql.
std::string StatementsByHand(const std::string& work, int areas) {
  const std::string sql = work + "/pcboard.sql";
  // The published file is set aside and written back at the end, so a caller can go on comparing
  // or publishing. The area files must exist already, as quilldex is run on them directly.
  const std::string kept = testsupport::ReadFile(sql);
  fs::remove(sql);
  // quilldex appends, so the loop builds the text area by area in number order.
  for (int n = 1; n <= areas; ++n) {
    testsupport::RunProgram(QUILLDEX_BIN, {std::to_string(n) + ".dat", "sql"},
                            work);
  }
  std::string statements = testsupport::ReadFile(sql);
  testsupport::WriteFile(sql, kept);
  return statements;
}

TEST(PcboardSql, HoldsTheBoardOnce) {
  testsupport::TempDir dir;
  testsupport::MakeBigBoard(dir.path(), 6);
  ASSERT_EQ(PublishBoard({"board.cfg", "sql"}, dir.path()).exit_code, 0);
  const std::string whole = testsupport::ReadFile(dir.File("pcboard.sql"));
  EXPECT_EQ(whole, StatementsByHand(dir.path(), 6));
  // A remade area replaces its rows, night after night.
  for (int night = 0; night < 3; ++night) {
    // The listing's time moves on by a second each round, 60, 61 and 62 seconds ahead, so area 2
    // is due every time although its content is the same.
    testsupport::SetMtime(dir.File("dirs/DIR2"),
                          std::time(nullptr) + 60 + night);
    const RunResult run =
        PublishBoard({"board.cfg", "noforce", "sql"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << Shown(run);
    EXPECT_TRUE(Has(run.out, "2.dat: 2.htm made\n")) << run.out;
    // Were the remade rows appended, the file would grow by area 2's statements with each round.
    EXPECT_EQ(testsupport::ReadFile(dir.File("pcboard.sql")), whole);
  }
  // A failed area keeps its rows.
  fs::rename(dir.File("dirs/DIR3"), dir.File("dirs/DIR3.away"));
  const RunResult failed = PublishBoard({"-c", "board.cfg", "sql"}, dir.path());
  EXPECT_EQ(failed.exit_code, 1) << Shown(failed);
  EXPECT_EQ(testsupport::ReadFile(dir.File("pcboard.sql")), whole);
  fs::rename(dir.File("dirs/DIR3.away"), dir.File("dirs/DIR3"));
  // Areas gone from DIR.LST lose theirs.
  const std::string records = testsupport::ReadFile(dir.File("DIR.LST"));
  // A DIR.LST record takes 96 bytes, so the first 384 bytes are areas 1 to 4 of the six.
  testsupport::WriteFile(dir.File("DIR.LST"), records.substr(0, 4 * 96));
  ASSERT_EQ(PublishBoard({"-c", "board.cfg", "sql"}, dir.path()).exit_code, 0);
  EXPECT_EQ(testsupport::ReadFile(dir.File("pcboard.sql")),
            StatementsByHand(dir.path(), 4));
  // Each area's statements are kept in a file of their own, and those of the dropped areas 5 and 6
  // must be gone, or they could come back into pcboard.sql.
  EXPECT_EQ(testsupport::NamesIn(dir.File(".quilldex-publish/sql")),
            (std::vector<std::string>{"1.sql", "2.sql", "3.sql", "4.sql"}));
}

TEST(PcboardSql, AppendedEachRunWithSqlAppendAndCutBackToWholeStatements) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // A publish killed half way through a statement left this.
  const std::string earlier = "INSERT INTO `pcboard` VALUES ('9','A');\r\n";
  // The whole statement in front belongs to area 9, which this board of five does not have, so
  // appending must leave it alone while the cut-off one after it is removed.
  testsupport::WriteFile(dir.File("pcboard.sql"),
                         earlier + "INSERT INTO `pcboard` VALUES ('9','PAR");
  const RunResult run =
      PublishBoard({"--sql-append", "board.cfg", "sql"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_TRUE(Has(run.err, "pcboard.sql: the part statement")) << run.err;
  const std::string appended = testsupport::ReadFile(dir.File("pcboard.sql"));
  // The kept statement followed directly by those of the five areas: nothing of the cut-off one
  // may remain between them.
  EXPECT_EQ(appended, earlier + StatementsByHand(dir.path(), 5).substr(0));
}

TEST(PcboardSql, AFailingAppendLeavesWholeStatementsOnly) {
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << "ulimit is POSIX";
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // More than the file-size limit below: appending to it fails.
  std::string earlier;
  // At least 65536 bytes. The limit of 80 blocks of 512 bytes is 40960, so the file is past it
  // before a single byte is appended.
  while (earlier.size() < 64 * 1024) {
    earlier += "INSERT INTO `pcboard` VALUES ('9','OLD.ZIP');\r\n";
  }
  testsupport::WriteFile(dir.File("pcboard.sql"), earlier);
  // After the command text, sh takes the next arguments as $0 and $1: the publisher and the build
  // folder. exec replaces the shell, so the exit code is the publisher's own and the limit stays
  // in force for it.
  const std::string shell =
      "ulimit -f 80 && exec \"$0\" -b \"$1\" --sql-append board.cfg sql";
  const RunResult run = testsupport::RunProgram(
      "/bin/sh", {"-c", shell, PUBLISHER_BIN, testsupport::BuildDir()},
      dir.path());
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  // Writing past the limit also raises SIGXFSZ, which ends a process by default. A reported reason
  // shows that the publisher lived on to handle the error.
  EXPECT_TRUE(Has(run.out,
                  "1.dat: FAILED (cannot append to pcboard.sql: File "
                  "too large)\n"))
      << run.out;
  EXPECT_EQ(testsupport::ReadFile(dir.File("pcboard.sql")), earlier);
}

TEST(OnePublish, AtATimePerBoard) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the lock's process id is the Windows one";
  }
  testsupport::TempDir dir;
  // 200 areas keep the first publish busy long enough for the second to find it at work.
  testsupport::MakeBigBoard(dir.path(), 200);
  RunResult first;
  // `first` is written on this thread and must not be read before the join.
  std::thread running([&] {
    first = PublishBoard({"-c", "board.cfg", "sql"}, dir.path());
  });
  // The first publish holds the lock once its process id is in it.
  std::string holder;
  const std::string lock = dir.File(".quilldex-publish/lock");
  // Up to 20000 looks with a pause of 200 microseconds each, so it gives up after somewhat more
  // than 4 seconds. A number without its line end may be half written and is thrown away.
  for (int i = 0; i < 20000 && holder.empty(); ++i) {
    if (testsupport::FileExists(lock)) holder = testsupport::ReadFile(lock);
    if (!holder.ends_with("\n")) holder.clear();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // The join has to come before FAIL leaves the test: destroying a thread that can still be joined
  // ends the whole test program.
  if (holder.empty()) {
    running.join();
    FAIL() << "the first publish never held the board's lock\n" << Shown(first);
  }
  // Takes off the line end, since the number stands inside a sentence in the expected message.
  holder.pop_back();
  const RunResult second = PublishBoard({"board.cfg", "sql"}, dir.path());
  EXPECT_EQ(second.exit_code, 2) << Shown(second);
  EXPECT_EQ(second.err,
            "quilldex-publish: another quilldex-publish is running "
            "on " +
                testsupport::PathAsProgramsNameIt(dir.path()) + " (process " +
                holder + ")\n");
  // With --wait the same situation is no error: this publish stands by for up to 120 seconds and
  // then runs after the first has ended.
  const RunResult waiting = PublishBoard(
      {"--wait", "120", "board.cfg", "noforce", "sql"}, dir.path());
  running.join();
  EXPECT_EQ(first.exit_code, 0) << Shown(first);
  EXPECT_EQ(waiting.exit_code, 0) << Shown(waiting);
  // Two publishes with sql, one after the other, still leave each area's statements in the file
  // once.
  EXPECT_EQ(testsupport::ReadFile(dir.File("pcboard.sql")),
            StatementsByHand(dir.path(), 200));
}

TEST(OnePublish, TheHolderIsNamedByItsNumberOrNotAtAll) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the lock's process id is the Windows one";
  }
  // The lock held here, as a publish holds it at each moment of writing
  // its number: not yet written, half written, written.
  const struct {
    const char* holds;
    const char* named;
  } kCases[] = {{"", ""}, {"12", ""}, {"4242\n", " (process 4242)"}};
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // The publisher's own folder is made by hand, since no publish has run on this board yet.
  fs::create_directories(dir.File(".quilldex-publish"));
  const std::string lock = dir.File(".quilldex-publish/lock");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.holds);
    // "12" has no line end and could be the start of a longer number, such as 1234, so naming
    // process 12 might point to the wrong one.
    testsupport::WriteFile(lock, c.holds);
    const int held = open(lock.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    // flock belongs to this open file, so the publisher, opening the lock itself, finds it taken
    // even though no other publish runs.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const RunResult run = PublishBoard({"board.cfg"}, dir.path());
    // Closing releases the lock. It comes before the checks so that the next case can take it
    // again.
    close(held);
    EXPECT_EQ(run.exit_code, 2) << Shown(run);
    EXPECT_EQ(run.err,
              "quilldex-publish: another quilldex-publish is running "
              "on " +
                  testsupport::PathAsProgramsNameIt(dir.path()) + c.named +
                  "\n");
  }
}

TEST(OnePublish, ALockThatIsNoPlainFileIsNeverOpenedThrough) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
  }
  // The two links are made by the same call below and differ in whether their target exists.
  enum class Planted { kLinkToFile, kDanglingLink, kFolder };
  const struct {
    Planted planted;
    const char* is;
  } kCases[] = {{Planted::kLinkToFile, "a link"},
                {Planted::kDanglingLink, "a link"},
                {Planted::kFolder, "a folder"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.is);
    testsupport::TempDir dir;
    const std::string work = dir.File("board");
    const std::string target = dir.File("precious");
    const std::string lock = work + "/.quilldex-publish/lock";
    CopyExampleBoard(work);
    fs::create_directories(work + "/.quilldex-publish");
    // The dangling case leaves the target unwritten: opening such a link with leave to create
    // would make the file it points to.
    if (c.planted == Planted::kLinkToFile) {
      testsupport::WriteFile(target, "keep me\n");
    }
    if (c.planted == Planted::kFolder) {
      fs::create_directory(lock);
    } else {
      fs::create_symlink(target, lock);
    }
    const RunResult run = PublishBoard({"board.cfg"}, work);
    // Exit 1, not the 2 of a board that is busy: waiting would not help here, as the sysop has to
    // remove what is in the way.
    EXPECT_EQ(run.exit_code, 1) << Shown(run);
    EXPECT_EQ(run.err, "quilldex-publish: the lock file " +
                           testsupport::PathAsProgramsNameIt(lock) + " is " +
                           c.is +
                           ": not followed, left as it is (remove it to "
                           "publish)\n");
    EXPECT_EQ(run.out, "");
    if (c.planted == Planted::kLinkToFile) {
      EXPECT_EQ(testsupport::ReadFile(target), "keep me\n");
    } else {
      // Shows that nothing was created at the far end of the dangling link; in the folder case the
      // target was not used.
      EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
    EXPECT_FALSE(testsupport::FileExists(work + "/1.htm"));
    // Removed, the next publish takes a lock of its own and leaves it empty.
    fs::remove(lock);
    const RunResult again = PublishBoard({"board.cfg"}, work);
    EXPECT_EQ(again.exit_code, 0) << Shown(again);
    // Looks at the name itself, so a link to a regular file would not pass for a lock file.
    EXPECT_EQ(fs::symlink_status(lock).type(), fs::file_type::regular);
    EXPECT_EQ(testsupport::ReadFile(lock), "");
  }
}

TEST(Children, AreWaitedForWhenTheSchedulerIgnoresSigchld) {
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << "POSIX signals";
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // A scheduler that starts its jobs with SIGCHLD ignored: bash's trap ""
  // ignores it, and the publisher inherits that.
  const auto publish_ignoring = [&] {
    // With SIGCHLD ignored, the system clears away ended children on its own, and waiting for one
    // fails with ECHILD, its exit code lost. An ignored signal stays ignored across exec, so the
    // publisher starts in that state.
    return testsupport::RunProgram(
        "/bin/bash",
        {"-c", "trap '' CHLD; exec \"$0\" -b \"$1\" board.cfg", PUBLISHER_BIN,
         testsupport::BuildDir()},
        dir.path());
  };
  RunResult run = publish_ignoring();
  EXPECT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_TRUE(Has(run.out, "5 areas: 5 made")) << run.out;
  // The missing 1.dat calls for corvine, and the missing DIR.LST makes it fail. Exit code 1 in the
  // message proves that the child's real result was received.
  fs::remove(dir.File("DIR.LST"));
  fs::remove(dir.File("1.dat"));
  run = publish_ignoring();
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_TRUE(Has(run.err, "corvine failed (exit 1)")) << run.err;
}

// The publisher waits for each area's run on the thread that started it: a
// wait that fails fails that area alone, whose folder stays to the run it
// lost, and the next publish makes the area and clears what was left.
TEST(Children, AFailedWaitFailsItsAreaAlone) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the fault injector is preloaded into POSIX programs";
  }
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // The first wait is corvine's, the second area 1's run, the third area
  // 2's (one area at a time).
  testsupport::RunOptions options = testsupport::InjectorRun(
      {.call = "wait", .file = "child", .nth = 3, .err = ECHILD});
  options.fault_program = "quilldex-publish";
  const RunResult run = testsupport::RunProgram(
      PUBLISHER_BIN,
      {"-b", testsupport::BuildDir(), "-j", "1", "board.cfg", "sql"},
      dir.path(), options);
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_TRUE(Has(run.out,
                  "2.dat: FAILED (cannot wait for quilldex on 2.dat: "
                  "No child processes)\n"))
      << run.out;
  // Areas 3 and 5 come after the failed wait, so their lines show that the publisher kept starting
  // and waiting for the rest.
  for (const char* made :
       {"1.dat: 1.htm made\n", "3.dat: 3.htm made\n", "5.dat: 5.htm made\n",
        "5 areas: 4 made, 0 without update, 1 failed\n"}) {
    EXPECT_TRUE(Has(run.out, made)) << made << run.out;
  }
  EXPECT_TRUE(Has(run.err,
                  "to the quilldex runs it lost track of; the next "
                  "publish removes it\n"))
      << run.err;

  // Without the injector and with noforce, area 2 alone is still due: the failed run neither
  // stamped it nor put its page in place.
  const RunResult again =
      PublishBoard({"board.cfg", "noforce", "sql"}, dir.path());
  EXPECT_EQ(again.exit_code, 0) << Shown(again);
  EXPECT_TRUE(Has(again.out, "2.dat: 2.htm made\n")) << again.out;
  EXPECT_TRUE(Has(again.out, "5 areas: 1 made, 4 without update, 0 failed\n"))
      << again.out;
  EXPECT_NE(testsupport::ReadFile(dir.File("pcboard.sql"))
                .find("INSERT INTO `pcboard` VALUES ('2',"),
            std::string::npos);
  ExpectNoTemporaryFiles(dir.path());
}

TEST(Leftovers, OfKilledPublishesAreRemoved) {
  testsupport::TempDir dir;
  const std::string work = dir.File("board");
  const std::string web = dir.File("web");
  CopyExampleBoard(work);
  // What a stopped publish can leave: a run folder with half a page, a folder beside the
  // publisher's own, and below, part copies under hidden names of the form .NAME.new- with six
  // characters after it.
  fs::create_directories(work + "/.quilldex-publish/run-abc123/1");
  testsupport::WriteFile(work + "/.quilldex-publish/run-abc123/1/1.htm",
                         "half");
  fs::create_directories(work + "/.quilldex-publish-x1y2z3");
  fs::create_directories(web);
  testsupport::WriteFile(web + "/.1.htm.new-a1b2c3", "half a copy");
  testsupport::WriteFile(work + "/.3.dat.new-a1b2c3", "half an area file");
  // A hidden file without that form. Clearing every dot file would take the sysop's own with it.
  testsupport::WriteFile(web + "/.keep-me", "the sysop's own");
  const RunResult run = PublishBoard({"-w", web, "board.cfg"}, work);
  ASSERT_EQ(run.exit_code, 0) << Shown(run);
  EXPECT_FALSE(testsupport::FileExists(web + "/.1.htm.new-a1b2c3"));
  EXPECT_TRUE(testsupport::FileExists(web + "/.keep-me"));
  // Removed by the test once it has proved its point, so that the last check sees just what the
  // publisher left.
  fs::remove(web + "/.keep-me");
  ExpectNoTemporaryFiles(work);
  ExpectNoTemporaryFiles(web);
}

TEST(Messages, SayWhyAndStartUpFailuresAreNoWrongCommandLine) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  // A mistyped folder must be refused and not created, or the board would quietly be published
  // into an empty place.
  RunResult run =
      PublishBoard({"-o", dir.File("mistyped"), "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 2) << Shown(run);
  EXPECT_TRUE(Has(run.err, "no work folder")) << run.err;
  EXPECT_FALSE(testsupport::FileExists(dir.File("mistyped")));

  // A plain file where a folder is needed on the path, so the web root cannot be made. The command
  // line itself is right, hence exit 1 and no hint to try the help.
  testsupport::WriteFile(dir.File("file"), "in the way");
  run = PublishBoard({"-w", dir.File("file/web"), "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_TRUE(run.err.starts_with("quilldex-publish: cannot make the folder "))
      << run.err;
  EXPECT_FALSE(Has(run.err, "Try")) << run.err;

  // 40000 lies above the upper limit of 36500, and the message has to give the range.
  run = PublishBoard({"--new-days", "40000", "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(Has(run.err, "from 1 to 36500")) << run.err;
  run = PublishBoard({"--version"}, dir.path());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with("quilldex-publish (quilldex) ")) << run.out;

  // A failure that wrote no run-log line names no run log.
  ASSERT_EQ(PublishBoard({"board.cfg"}, dir.path()).exit_code, 0);
  // Area 1 already has this page name, so area 2 is refused before quilldex runs. No run log is
  // written, and the error text may not point to one.
  SetLine(dir.File("2.dat"), 5, "1.htm");
  run = PublishBoard({"-k", "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "quilldex-publish: failed areas: 2\n");
  EXPECT_FALSE(testsupport::FileExists(dir.File("error.txt")));
}

TEST(Check, ReadsAreaFilesAndShowsWhatWouldHide) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  ASSERT_EQ(PublishBoard({"board.cfg"}, dir.path()).exit_code, 0);
  // The length 7 is given because the text holds NUL bytes: a string made from the bare literal
  // would end at the first of them, after four characters.
  testsupport::WriteFile(dir.File("dirs/DIR4"),
                         std::string("PK\x03\x04\0\0\x14", 7));
  RunResult run =
      PublishBoard({"--check", "board.cfg", "-u", "437"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Has(run.out,
                  "area 4: listing dirs/DIR4 looks like a binary "
                  "file, not a listing\n"))
      << run.out;
  // A byte-order mark in front of line 1 of the configuration file.
  testsupport::WriteFile(
      dir.File("board.cfg"),
      "\xEF\xBB\xBF" + testsupport::ReadFile(dir.File("board.cfg")));
  run = PublishBoard({"--check", "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  // The bytes are shown escaped, as most terminals would print nothing for them and the name would
  // look right. This is the whole output: without a directory list there are no areas to check.
  EXPECT_EQ(run.out,
            "check: directory list \"\\xEF\\xBB\\xBFDIR.LST\" not found\n");
}

TEST(Check, PageNamesThatAreNoPagesAndPrefixesThatBreakALink) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  ASSERT_EQ(PublishBoard({"board.cfg"}, dir.path()).exit_code, 0);
  SetLine(dir.File("2.dat"), 5, "two.txt");
  SetLine(dir.File("3.dat"), 5, "three.HTML");
  SetLine(dir.File("4.dat"), 6, "http://x/\"><b>");
  SetLine(dir.File("5.dat"), 6, "http://x/my files/");
  const RunResult run =
      PublishBoard({"--check", "-u", "437", "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1) << Shown(run);
  EXPECT_TRUE(Has(run.out,
                  "area 2: page name \"two.txt\" does not end in .htm or "
                  ".html: web servers may not serve it as a page\n"))
      << run.out;
  // The ending .HTML in capitals is a proper page name, so area 3 must not be reported for it.
  EXPECT_FALSE(Has(run.out, "area 3: page name")) << run.out;
  for (const char* prefix : {"area 4: the download prefix holds a quote, "
                             "\"<\", \">\" or a blank, which the area pages "
                             "write into their links as it stands: "
                             "\"http://x/\"><b>\"\n",
                             "area 5: the download prefix holds a quote, "
                             "\"<\", \">\" or a blank, which the area pages "
                             "write into their links as it stands: "
                             "\"http://x/my files/\"\n"}) {
    EXPECT_TRUE(Has(run.out, prefix)) << prefix << run.out;
  }
  // Areas 2, 4 and 5 have findings. A higher count would mean that area 1 or 3 was wrongly
  // reported.
  EXPECT_TRUE(Has(run.out, "check: 5 areas, 3 with findings\n")) << run.out;
}

// The summary's counts of one are singular.
TEST(Messages, OneOfAThingIsSingular) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const std::string dir_list = testsupport::ReadFile(dir.File("DIR.LST"));
  // 96 bytes are one record, so the board has a single area.
  testsupport::WriteFile(dir.File("DIR.LST"), dir_list.substr(0, 96));
  // The entry carries today's date, so that it counts as new whenever the test runs. The form is
  // month, day and two-digit year, eight characters and the closing NUL in the 16 of `today`.
  const std::time_t now = std::time(nullptr);
  char today[16];
  std::strftime(today, sizeof today, "%m-%d-%y", std::localtime(&now));
  // The configuration's four header lines, then one file.
  testsupport::WriteFile(dir.File("dirs/DIR1"),
                         "Files\r\n\r\nName\r\n----\r\n" +
                             testsupport::Entry("ONE.ZIP", "10", today, "One") +
                             "\r\n");
  const RunResult run = PublishBoard({"-c", "board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << Shown(run);
  // Each expected text includes its full wording, so "1 files" or "1 areas" in its place would not
  // match.
  for (const char* line :
       {"search.htm made: 1 file\n", "new.htm made: 1 new file\n",
        "1 area: 1 made, 0 without update, 0 failed\n"}) {
    EXPECT_TRUE(Has(run.out, line)) << line << run.out;
  }
}

}  // namespace
