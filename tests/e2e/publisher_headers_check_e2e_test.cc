// The board publisher end to end, reading the board: --headers auto and
// --check. The built quilldex-publish runs on boards in a fresh folder, with
// the built quilldex and corvine.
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
#include "tests/support/file_times.h"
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

// Gives the modification time with its nanoseconds, so that a caller can compare or restore it
// exactly. A failed stat fails the test without stopping it, and the zeroed struct then yields
// time 0.
struct timespec MtimeExact(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mtim;
}

// Listings with 0, 2, 3 and 5 header lines, on a board configured for 4.
void MakeHeaderBoard(const std::string& folder) {
  fs::create_directories(folder + "/dirs");
  // The last value, 4, is the configured header count, which no listing below matches. A run that
  // finds the counts therefore has to change each of them, three downwards and one upwards.
  testsupport::WriteFile(
      folder + "/board.cfg",
      testsupport::CrLfLines(
          {"DIR.LST", "NOBACK", "0", "/files/", "Back", "index.htm", "4"}));
  // Entry i is the head of area i + 1, so the counts to be found are 0, 2, 3 and 5 in area order.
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
    // Each listing has the same four lines after its header: FIRST, its continuation, SECOND and
    // THIRD. Skipping 4 lines thus empties area 1, takes FIRST and its continuation from area 2 (2
    // + 2), and FIRST from area 3 (3 + 1). In area 4 one header line remains.
    lines.push_back(testsupport::Entry("FIRST" + n + ".ZIP", "1000", " 5-10-91",
                                       "The first file"));
    lines.push_back(testsupport::Continuation("with a second line"));
    lines.push_back(testsupport::Entry("SECOND" + n + ".ZIP", "2000",
                                       "12-01-91", "The second file"));
    lines.push_back(testsupport::Entry("THIRD" + n + ".ZIP", "3000", " 1-31-92",
                                       "The third file"));
    testsupport::WriteFile(folder + "/dirs/DIR" + n,
                           testsupport::CrLfLines(lines));
    // Dated 100 seconds back, the listings are older than what a publish writes afterwards. The
    // noforce run later in the test relies on them not counting as changed.
    testsupport::SetMtime(folder + "/dirs/DIR" + n, std::time(nullptr) - 100);
    dir_list += testsupport::DirListRecord("dirs\\DIR" + n, "Area " + n);
  }
  testsupport::WriteFile(folder + "/DIR.LST", dir_list);
  testsupport::WriteFile(folder + "/quilldex.cfg",
                         testsupport::CrLfLines({"0", "<body>"}));
  testsupport::WriteFile(folder + "/include.cfg", "");
}

// Counts matches that overlap too, because the search moves on by one character: "aa" comes twice
// in "aaa". The strings counted in this file cannot overlap themselves, so there the result is the
// plain number of occurrences.
std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Three publishes of one board: with the configured count, with the counts found, and with noforce
// after the counts were spoiled by hand. Each builds on the files the one before left, so their
// order matters.
TEST(PublisherHeaders, AutoFindsEachListingsHeaderLines) {
  testsupport::TempDir dir;
  MakeHeaderBoard(dir.path());
  // With the configured count, the first files of areas 1-3 vanish.
  ASSERT_EQ(PublishBoard({"board.cfg"}, dir.path()).exit_code, 0);
  // Area 1 has no header, so the configured 4 skips all four lines of its listing and the page is
  // left without a row.
  EXPECT_EQ(Count(testsupport::ReadFile(dir.File("1.htm")), "<tr><td><a href="),
            0u);
  EXPECT_EQ(testsupport::ReadFile(dir.File("1.htm")).find("first1.zip"),
            std::string::npos);

  // The corvine line opens the expected output: the area files come from DIR.LST with the
  // configured count first, which is why each area then reports "was 4".
  const testsupport::RunResult run =
      PublishBoard({"-c", "--headers", "auto", "board.cfg"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The whole output is compared, so the order of the areas and of the closing pages counts as
  // well. The 12 files are 4 areas of 3 entries.
  EXPECT_EQ(run.out,
            "corvine: 4 area files from DIR.LST\n"
            "1.dat: 0 header lines (was 4)\n1.dat: 1.htm made\n"
            "2.dat: 2 header lines (was 4)\n2.dat: 2.htm made\n"
            "3.dat: 3 header lines (was 4)\n3.dat: 3.htm made\n"
            "4.dat: 5 header lines (was 4)\n4.dat: 4.htm made\n"
            "search.htm made: 12 files\nindex.htm made\n"
            "new.htm made: 0 new files\n"
            "4 areas: 4 made, 0 without update, 0 failed\n");
  const int counts[] = {0, 2, 3, 5};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::string> dat = testsupport::TextLines(
        testsupport::ReadFile(dir.File(std::to_string(n) + ".dat")));
    // Must stop the test on a mismatch, since dat[8] is read next. The header count is the ninth
    // and last line of an area file.
    ASSERT_EQ(dat.size(), 9u);
    EXPECT_EQ(dat[8], std::to_string(counts[n - 1]));
    const std::string page =
        testsupport::ReadFile(dir.File(std::to_string(n) + ".htm"));
    // Exactly the three files, the first one included, and no header line.
    EXPECT_EQ(Count(page, "<td><a href="), 3u);
    // The listing says FIRST1.ZIP, while the link text is expected in lower case.
    EXPECT_NE(page.find(">first" + std::to_string(n) + ".zip</a>"),
              std::string::npos);
    // The headers of areas 2 to 4 begin with a row of equals signs, so one that slipped into the
    // page as text shows up here.
    EXPECT_EQ(page.find("====="), std::string::npos);
  }

  // A count set back by hand (the file's time kept) is found again, and the
  // area files keep their times: noforce still finds no listing changed.
  std::vector<struct timespec> times;
  for (int n = 1; n <= 4; ++n) {
    const std::string dat = dir.File(std::to_string(n) + ".dat");
    std::string text = testsupport::ReadFile(dat);
    // Has to be read before WriteFile below, which gives the file a new time.
    const struct timespec before = MtimeExact(dat);
    // Searching from the end finds the count on the last line, even if an earlier line ends in the
    // same digit. One character is exchanged: for area 4, "5" becomes "4". Were the count not
    // there, replace would throw.
    text.replace(text.rfind(std::to_string(counts[n - 1]) + "\r\n"), 1, "4");
    testsupport::WriteFile(dat, text);
    // utimensat takes the access time first and the modification time second; both get the old
    // modification time.
    const struct timespec both[2] = {before, before};
    ASSERT_EQ(utimensat(AT_FDCWD, dat.c_str(), both, 0), 0);
    times.push_back(before);
  }
  const testsupport::RunResult again = PublishBoard(
      {"-k", "--headers", "auto", "board.cfg", "noforce"}, dir.path());
  ASSERT_EQ(again.exit_code, 0) << again.err;
  // The four areas are looked for as one unbroken piece, so nothing may come between their lines,
  // while the output before and after is left open. A corrected count alone must not cause the
  // page to be made again.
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
    // Seconds alone would not do: a file rewritten within the same second would pass. The
    // nanoseconds show that the old time was put back exactly.
    EXPECT_EQ(after.tv_sec, times[n - 1].tv_sec);
    EXPECT_EQ(after.tv_nsec, times[n - 1].tv_nsec);
  }
}

// Each area is built for one kind of finding, apart from areas 1 and 8, which should have none.
// The check runs twice, first with the configured 2 header lines and no code page, then with both
// matters settled by options.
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
  // The name in DIR.LST and the one on disk are kept apart so that they can differ in letter case
  // (area 8) or the file can be absent (area 2).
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
    // The missing area still gets its DIR.LST record above; only its file is left out.
    if (*area.on_disk != '\0')
      testsupport::WriteFile(dir.File(area.on_disk), area.text);
  }
  testsupport::WriteFile(dir.File("DIR.LST"), dir_list);
  // Taken once the board is complete and before the check runs, so that any difference later comes
  // from the check.
  const std::vector<std::string> before = NamesIn(dir.path());

  const testsupport::RunResult run =
      PublishBoard({"--check", "board.cfg"}, dir.path());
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
  EXPECT_EQ(NamesIn(dir.path()), before);

  // With the code page given, bytes above 127 are no finding; with the
  // header lines found per listing, area 3 hides nothing.
  const testsupport::RunResult known = PublishBoard(
      {"--check", "--headers", "auto", "-u", "437", "board.cfg"}, dir.path());
  // Still 1, because areas 2, 4, 6 and 7 keep their findings whatever these options say.
  EXPECT_EQ(known.exit_code, 1);
  EXPECT_EQ(known.out.find("area 5: bytes"), std::string::npos) << known.out;
  EXPECT_EQ(known.out.find("area 3: line 2"), std::string::npos) << known.out;
  // The 6 of the first run less areas 3 and 5.
  EXPECT_NE(known.out.find("check: 8 areas, 4 with findings\n"),
            std::string::npos)
      << known.out;
}

// The counterpart of the test above: without findings the exit code is 0 and the summary says
// "clean" in place of a number.
TEST(PublisherCheck, TheExampleBoardIsClean) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const testsupport::RunResult run =
      PublishBoard({"--check", "board.cfg", "-u", "437"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.out;
  // Only the end is compared. With area 5's listing line directly before the summary, that area
  // has no finding; for the earlier ones the word "clean" and the exit code speak.
  EXPECT_TRUE(
      run.out.ends_with("area 5: listing dirs\\DIR5 is dirs/DIR5\n"
                        "check: 5 areas, clean\n"))
      << run.out;
}

}  // namespace
