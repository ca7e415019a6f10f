// The board's download folders end to end: --files-url links each area's
// files into its own folder (the area files left as they are, and a
// noforce publish after a change of the links making every page anew), and
// with the folders looked at, --check names every file that is missing,
// not listed or of another size, a publish sums them up per area, and the
// new files, the feed and the search data mark a file that is not there.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CopyExampleBoard;
using testsupport::PublishBoard;
using testsupport::ReadFile;

// Folders below c as the programs write them: as the disk has them (lower
// case) on POSIX systems; Windows programs find the names of DIR.LST in
// any case and keep them (upper case).
std::string LinkFolder(std::string below) {
  if (!testsupport::ProgramsAreWindows()) return below;
  for (char& ch : below) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return below;
}

// A folder below c as the programs name it in their messages.
std::string Folder(const std::string& c, const std::string& below) {
  return testsupport::PathAsProgramsNameIt(c) + "/" + LinkFolder(below);
}

// A download folder that is not there, in the host's words.
std::string NotThere() {
  return testsupport::ProgramsAreWindows() ? "Path not found"
                                           : "No such file or directory";
}

std::string Line(const std::string& dat, int number) {
  return testsupport::TextLines(dat).at(static_cast<std::size_t>(number - 1));
}

TEST(DownloadLinks, GoIntoEachAreasFolderAndNeverIntoTheAreaFiles) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const std::string c = dir.File("c");
  testsupport::MakeExampleDownloads(dir.path(), c);
  const std::vector<std::string> base = {"-d", "C=" + c, "board.cfg"};
  // The options, the board, then noforce when `noforce`.
  auto with = [&](std::vector<std::string> args, bool noforce = false) {
    args.insert(args.end(), base.begin(), base.end());
    if (noforce) args.emplace_back("noforce");
    return args;
  };
  testsupport::RunResult run = PublishBoard(
      with({"--files-url", "https://files.example.com/bbs/"}), dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // The root is c/pcb/files, the folders as the disk names them.
  EXPECT_NE(ReadFile(dir.File("1.htm"))
                .find("href=\"https://files.example.com/bbs/" +
                      LinkFolder("comm") + "/HARBTERM.ZIP\""),
            std::string::npos);
  EXPECT_NE(ReadFile(dir.File("2.htm"))
                .find("href=\"https://files.example.com/bbs/" +
                      LinkFolder("util") + "/CUT&amp;PST.ZIP\""),
            std::string::npos);
  EXPECT_EQ(Line(ReadFile(dir.File("1.dat")), 6),
            "http://bbs.example.org/files/");
  EXPECT_EQ(run.out.find("area 1: files"), std::string::npos) << run.out;

  // A noforce publish with the links changed makes every page with them.
  run = PublishBoard(with({"--files-url", "http://mirror.example.net",
                           "--files-root", c + "/pcb"},
                          true),
                     dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("noforce left out this time: the download links "
                         "have changed\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(ReadFile(dir.File("1.htm"))
                .find("href=\"http://mirror.example.net/" +
                      LinkFolder("files/comm") + "/HARBTERM.ZIP\""),
            std::string::npos);
  // The same links again: noforce keeps the pages.
  run = PublishBoard(with({"--files-url", "http://mirror.example.net",
                           "--files-root", c + "/pcb"},
                          true),
                     dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("1.dat: no update, page kept"), std::string::npos)
      << run.out;
  // Without --files-url line 6 counts again, on every page.
  run = PublishBoard({"-d", "C=" + c, "board.cfg", "noforce"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(ReadFile(dir.File("1.htm"))
                .find("href=\"http://bbs.example.org/files/HARBTERM.ZIP\""),
            std::string::npos);
}

// The example board with its folders, less what the tests below find.
class BoardWithFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyExampleBoard(dir_.path());
    c_ = dir_.File("c");
    testsupport::MakeExampleDownloads(dir_.path(), c_);
    const std::string comm = c_ + "/pcb/files/comm/";
    fs::remove(comm + "FIDOLIST.ZIP");
    fs::rename(comm + "HARBTERM.ZIP", comm + "harbterm.zip");  // same to DOS
    testsupport::WriteFile(comm + "PKTSORT.ZIP", "short");
    testsupport::WriteFile(comm + "EXTRA.TXT", "not listed");
    fs::remove_all(c_ + "/pcb/files/games");
    fs::remove(c_ + "/pcb/files/art/ANSI2HTM.ZIP");  // the newest file
  }
  testsupport::TempDir dir_;
  std::string c_;
};

TEST_F(BoardWithFolders, CheckNamesEveryFileAndPublishSumsUpEachArea) {
  const std::string comm = Folder(c_, "pcb/files/comm");
  testsupport::RunResult run =
      PublishBoard({"--check", "board.cfg", "-u", "437", "-d", "C=" + c_,
                    "--files-root", "C:\\PCB\\FILES"},
                   dir_.path());
  EXPECT_EQ(run.exit_code, 1);
  const std::string expected_area1 =
      "area 1: FIDOLIST.ZIP listed, not in " + comm + "\n" +
      "area 1: EXTRA.TXT in " + comm + ", not listed\n" +
      "area 1: PKTSORT.ZIP is 5 bytes in " + comm + ", listed as 38912\n";
  EXPECT_NE(run.out.find(expected_area1), std::string::npos) << run.out;
  const std::string games = Folder(c_, "PCB/FILES/GAMES");
  EXPECT_NE(run.out.find("area 3: download folder " + games +
                         " cannot be read: " + NotThere() + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("area 5: ANSI2HTM.ZIP listed, not in " +
                         Folder(c_, "pcb/files/art") + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("area 2: "), run.out.find("area 2: listing "))
      << "area 2 holds its listing exactly:\n"
      << run.out;
  EXPECT_NE(run.out.find("check: 5 areas, 3 with findings\n"),
            std::string::npos)
      << run.out;

  run = PublishBoard({"board.cfg", "-u", "437", "-d", "C=" + c_, "--files-root",
                      "C:\\PCB\\FILES", "--new-since", "newest", "--site-url",
                      "https://bbs.example.org/"},
                     dir_.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("area 1: files: 1 listed but not on disk, 1 on disk "
                         "but not listed, 1 of another size than listed\n"
                         "area 3: files: download folder " +
                         games + " cannot be read: " + NotThere() +
                         "\n"
                         "area 5: files: 1 listed but not on disk\n"
                         "search.htm made"),
            std::string::npos)
      << run.out;

  // The newest file is not on the board: not linked, and marked.
  const std::string new_page = ReadFile(dir_.File("new.htm"));
  EXPECT_NE(
      new_page.find(
          "<td class=\"name\">ansi2htm.zip <em>(not on the board)</em></td>"),
      std::string::npos)
      << new_page;
  EXPECT_EQ(new_page.find("ansi2htm.zip\""), std::string::npos);
  const std::string feed = ReadFile(dir_.File("new.xml"));
  EXPECT_NE(feed.find("ansi2htm.zip (not on the board)</title>\n"
                      "<link rel=\"alternate\" "
                      "href=\"https://bbs.example.org/5.htm\"/>"),
            std::string::npos)
      << feed;
}

TEST_F(BoardWithFolders, CheckWarnsOfHttpDownloadsUnderAnHttpsSite) {
  const testsupport::RunResult run = PublishBoard(
      {"--check", "board.cfg", "-u", "437", "-d", "C=" + c_, "--files-url",
       "http://files.example.com", "--site-url", "https://bbs.example.org/"},
      dir_.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("area 2: download links are http:// under the "
                         "https:// site URL\n"),
            std::string::npos)
      << run.out;
  const testsupport::RunResult https = PublishBoard(
      {"--check", "board.cfg", "-u", "437", "-d", "C=" + c_, "--files-url",
       "https://files.example.com", "--site-url", "https://bbs.example.org/"},
      dir_.path());
  EXPECT_EQ(https.out.find("http://"), std::string::npos) << https.out;
}

TEST(SharedFolder, FilesNoAreaListsAreSaidOnceForTheFolderMissingOnesPerArea) {
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const std::string c = dir.File("c");
  testsupport::MakeExampleDownloads(dir.path(), c);
  // Area 2's record names area 1's folder, which holds both areas' files
  // but one of area 2's, and one file neither lists.
  std::string dir_list = ReadFile(dir.File("DIR.LST"));
  dir_list.replace(96 + 30, 30, dir_list.substr(30, 30));
  testsupport::WriteFile(dir.File("DIR.LST"), dir_list);
  const fs::path comm = fs::path(c) / "pcb" / "files" / "comm";
  const std::vector<testsupport::ListingEntry> area2 =
      testsupport::EntriesOf(dir.File("dirs/DIR2"));
  ASSERT_GE(area2.size(), 2u);
  for (std::size_t i = 1; i < area2.size(); ++i) {
    testsupport::WriteFile((comm / area2[i].name).string(),
                           std::string(area2[i].size, 'x'));
  }
  testsupport::WriteFile((comm / "EXTRA.TXT").string(), "neither lists it");
  const std::string folder = Folder(c, "pcb/files/comm");
  const std::vector<std::string> args = {
      "board.cfg", "-u",           "437",           "-d",
      "C=" + c,    "--files-root", "C:\\PCB\\FILES"};

  std::vector<std::string> check_args = args;
  check_args.insert(check_args.begin(), "--check");
  testsupport::RunResult run = PublishBoard(check_args, dir.path());
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const std::string missing =
      "area 2: " + area2[0].name + " listed, not in " + folder + "\n";
  const std::string unlisted =
      "area 2: EXTRA.TXT in " + folder + ", not listed by areas 1, 2\n";
  EXPECT_NE(run.out.find(missing + unlisted), std::string::npos) << run.out;
  // Neither area's files are "not listed" for the other, nor EXTRA.TXT twice.
  EXPECT_EQ(run.out.find(", not listed"),
            run.out.find(unlisted) + unlisted.find(", not listed"))
      << run.out;
  EXPECT_EQ(run.out.find(", not listed"), run.out.rfind(", not listed"))
      << run.out;
  EXPECT_NE(run.out.find("check: 5 areas, 1 with findings\n"),
            std::string::npos)
      << run.out;

  run = PublishBoard(args, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("area 2: files: 1 listed but not on disk\n"
                         "files: download folder " +
                         folder + " of areas 1, 2: 1 on disk but not listed\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("area 1: files:"), std::string::npos) << run.out;
}

// The names of the pages in a folder of file pages, in upper case.
std::set<std::string> PagesIn(const std::string& folder) {
  std::set<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (!name.ends_with(".htm")) continue;
    name.resize(name.size() - 4);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return std::toupper(ch); });
    names.insert(name);
  }
  return names;
}

std::set<std::string> NamesOf(const std::vector<testsupport::ListingEntry>& e) {
  std::set<std::string> names;
  for (const testsupport::ListingEntry& entry : e) names.insert(entry.name);
  return names;
}

// "file pages: M made, F failed, R files read": {M, F, R}, or none.
std::vector<int> FilePagesCounts(const std::string& out) {
  const std::size_t at = out.find("file pages: ");
  if (at == std::string::npos) return {};
  int made = 0, failed = 0, read = 0;
  if (std::sscanf(out.c_str() + at, "file pages: %d made, %d failed, %d files",
                  &made, &failed, &read) != 3) {
    return {};
  }
  return {made, failed, read};
}

TEST(SharedFolder, FilePagesGoToTheAreasThatListAFileEachReadAndSummedOnce) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the Windows programs have no file pages";
  }
  testsupport::TempDir dir;
  CopyExampleBoard(dir.path());
  const std::string c = dir.File("c");
  testsupport::MakeExampleDownloads(dir.path(), c);
  // Area 2 shares area 1's folder, which holds area 1's files, all of
  // area 2's but its first, a file neither lists, and one both list.
  const std::string own_dir_list = ReadFile(dir.File("DIR.LST"));
  std::string dir_list = own_dir_list;
  dir_list.replace(96 + 30, 30, dir_list.substr(30, 30));
  testsupport::WriteFile(dir.File("DIR.LST"), dir_list);
  const fs::path comm = fs::path(c) / "pcb" / "files" / "comm";
  const std::vector<testsupport::ListingEntry> area1 =
      testsupport::EntriesOf(dir.File("dirs/DIR1"));
  ASSERT_FALSE(area1.empty());
  const std::string both = area1[0].name;
  const std::string dir1 = ReadFile(dir.File("dirs/DIR1"));
  const std::size_t both_line = dir1.find(both + " ");
  ASSERT_NE(both_line, std::string::npos);
  testsupport::WriteFile(
      dir.File("dirs/DIR2"),
      ReadFile(dir.File("dirs/DIR2")) +
          dir1.substr(both_line, dir1.find("\r\n", both_line) + 2 - both_line));
  const std::vector<testsupport::ListingEntry> area2 =
      testsupport::EntriesOf(dir.File("dirs/DIR2"));
  ASSERT_GE(area2.size(), 3u);
  for (std::size_t i = 1; i < area2.size(); ++i) {
    if (area2[i].name == both) continue;
    testsupport::WriteFile((comm / area2[i].name).string(),
                           std::string(area2[i].size, 'x'));
  }
  testsupport::WriteFile((comm / "EXTRA.TXT").string(), "neither lists it");
  const std::vector<std::string> args = {
      "--file-pages",   "-u",       "437", "-d",
      "C=" + c,         "-w",       "www", "--files-root",
      "C:\\PCB\\FILES", "board.cfg"};
  testsupport::RunResult run = PublishBoard(args, dir.path());
  if (run.exit_code == 2) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  // Each file of the folder under each area that lists it, else area 1.
  const std::set<std::string> listed1 = NamesOf(area1);
  const std::set<std::string> listed2 = NamesOf(area2);
  std::set<std::string> want1, want2;
  std::size_t on_disk = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(comm)) {
    const std::string name = entry.path().filename().string();
    ++on_disk;
    if (listed2.contains(name)) want2.insert(name);
    if (listed1.contains(name) || !listed2.contains(name)) want1.insert(name);
  }
  ASSERT_TRUE(want1.contains(both) && want2.contains(both));
  ASSERT_TRUE(want1.contains("EXTRA.TXT"));
  EXPECT_EQ(PagesIn(dir.File("www/files/1")), want1);
  EXPECT_EQ(PagesIn(dir.File("www/files/2")), want2);
  const std::string row = "<a href=\"2/" + *want2.rbegin() + ".htm\">";
  EXPECT_NE(ReadFile(dir.File("www/files/2.htm")).find(row), std::string::npos)
      << row;
  EXPECT_EQ(ReadFile(dir.File("www/files/2.htm")).find("EXTRA.TXT"),
            std::string::npos);

  // SHA256SUMS names each file on disk once, and checks from the root.
  const std::string sums = ReadFile(dir.File("www/SHA256SUMS"));
  std::map<std::string, int> paths;
  for (const std::string& line : testsupport::TextLines(sums)) {
    ++paths[line.substr(66)];
  }
  std::size_t in_comm = 0;
  for (const auto& [path, times] : paths) {
    EXPECT_EQ(times, 1) << path;
    in_comm += path.starts_with("comm/") ? 1 : 0;
  }
  EXPECT_EQ(in_comm, on_disk) << sums;
  const std::string root = c + "/pcb/files";
  const testsupport::RunResult check =
      testsupport::RunProgram(testsupport::FindInPath("sha256sum"),
                              {"-c", dir.File("www/SHA256SUMS")}, root);
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  // Each file read once, each page counted once.
  std::size_t pages = 0;
  for (const fs::directory_entry& area :
       fs::directory_iterator(dir.File("www/files"))) {
    if (area.is_directory()) pages += PagesIn(area.path().string()).size();
  }
  EXPECT_EQ(FilePagesCounts(run.out),
            (std::vector<int>{static_cast<int>(pages), 0,
                              static_cast<int>(paths.size())}))
      << run.out;
  // Nothing read again while nothing changed.
  run = PublishBoard(args, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(FilePagesCounts(run.out),
            (std::vector<int>{static_cast<int>(pages), 0, 0}))
      << run.out;

  // Unshared, area 2's pages of area 1's folder go, and area 1 has a page
  // of every file there.
  testsupport::WriteFile(dir.File("DIR.LST"), own_dir_list);
  run = PublishBoard(args, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  std::set<std::string> comm_all, util_all;
  for (const fs::directory_entry& entry : fs::directory_iterator(comm)) {
    comm_all.insert(entry.path().filename().string());
  }
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(c) / "pcb" / "files" / "util")) {
    util_all.insert(entry.path().filename().string());
  }
  ASSERT_FALSE(util_all.contains(both));
  EXPECT_EQ(PagesIn(dir.File("www/files/1")), comm_all);
  EXPECT_EQ(PagesIn(dir.File("www/files/2")), util_all);
  const testsupport::RunResult recheck =
      testsupport::RunProgram(testsupport::FindInPath("sha256sum"),
                              {"-c", dir.File("www/SHA256SUMS")}, root);
  EXPECT_EQ(recheck.exit_code, 0) << recheck.out << recheck.err;
  run = PublishBoard(args, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::vector<int> counts = FilePagesCounts(run.out);
  ASSERT_EQ(counts.size(), 3u) << run.out;
  EXPECT_EQ(counts[2], 0) << run.out;
}

}  // namespace

namespace {

// Three small archives made by zip in area 1's folder (a deflated one with
// a FILE_ID.DIZ, a stored one) and a damaged one; false without zip.
bool MakeArchives(const std::string& folder) {
  const std::string zip = testsupport::FindInPath("zip");
  if (zip.empty()) return false;
  testsupport::WriteFile(folder + "/FILE_ID.DIZ",
                         "HarbourTerm 2.1 \x84 ANSI\r\nterminal & more\r\n");
  testsupport::WriteFile(folder + "/readme.txt", std::string(4000, 'r'));
  testsupport::RunProgram(zip, {"-q", "DIZ.ZIP", "FILE_ID.DIZ", "readme.txt"},
                          folder);
  testsupport::RunProgram(zip, {"-q", "-0", "STORED.ZIP", "readme.txt"},
                          folder);
  // A ZIP inside a ZIP: its members listed one level down.
  testsupport::RunProgram(zip, {"-q", "NESTED.ZIP", "STORED.ZIP"}, folder);
  fs::remove(folder + "/FILE_ID.DIZ");
  fs::remove(folder + "/readme.txt");
  const std::string whole = ReadFile(folder + "/DIZ.ZIP");
  testsupport::WriteFile(folder + "/BROKEN.ZIP", whole.substr(0, 60));
  return true;
}

// The bytes of the archive with a FILE_ID.DIZ.
std::string WholeDiz(const std::string& folder) {
  return ReadFile(folder + "/DIZ.ZIP");
}

TEST_F(BoardWithFolders,
       FilePagesShowSumsContentsAndDizAndADamagedOneFailsAlone) {
  const std::string comm = c_ + "/pcb/files/comm";
  if (!MakeArchives(comm)) GTEST_SKIP() << "no zip to make the archives";
  const std::vector<std::string> args = {
      "--file-pages", "-u",         "437",
      "-d",           "C=" + c_,    "-w",
      "www",          "--site-url", "https://bbs.example.org/",
      "--new-since",  "newest",     "--new-days",
      "365",          "board.cfg"};
  testsupport::RunResult run = PublishBoard(args, dir_.path());
  // A build without the libraries refuses the option, saying why.
  if (run.exit_code == 2) {
    ASSERT_NE(run.err.find("--file-pages: built without "), std::string::npos)
        << run.err;
    GTEST_SKIP() << run.err;
  }
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // Area 1's folder holds 12 files, area 2's 8, area 5's 4 (less its
  // newest), area 4's none: 24 read, one of them damaged.
  EXPECT_NE(run.out.find("file pages: 23 made, 1 failed, 24 files read\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("file page of " + comm + "/BROKEN.ZIP not made: "),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(
      testsupport::FileExists(dir_.File("www/files/1/BROKEN.ZIP.htm")));
  EXPECT_TRUE(testsupport::FileExists(dir_.File("www/index.htm")));
  const std::string page = ReadFile(dir_.File("www/files/1/DIZ.ZIP.htm"));
  // In the board's frame, its relative addresses climbing to the web root.
  testsupport::ExpectValidPage(dir_.File("www/files/1/DIZ.ZIP.htm"));
  testsupport::ExpectValidPage(dir_.File("www/files/1.htm"));
  EXPECT_NE(page.find("background=\"../../paper.gif\""), std::string::npos)
      << page;
  EXPECT_NE(page.find("<meta name=\"generator\" content=\"quilldex-publish\">"),
            std::string::npos);
  const testsupport::RunResult sum = testsupport::RunProgram(
      testsupport::FindInPath("sha256sum"), {"DIZ.ZIP"}, comm);
  EXPECT_NE(page.find("<tt>" + sum.out.substr(0, 64) + "</tt>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<tr><td>readme.txt</td><td class=\"right\" "
                      "title=\"4000 bytes\">3.9 KB</td>"),
            std::string::npos)
      << page;
  // The DIZ in code page 437, as the area pages show it.
  EXPECT_NE(page.find("<pre>HarbourTerm 2.1 &#228; ANSI\r\nterminal &amp; "
                      "more</pre>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, "
                      "initial-scale=1\">"),
            std::string::npos);
  const std::string stored = ReadFile(dir_.File("www/files/1/STORED.ZIP.htm"));
  EXPECT_NE(stored.find("<td>readme.txt</td>"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("FILE_ID.DIZ"), std::string::npos);
  const std::string nested = ReadFile(dir_.File("www/files/1/NESTED.ZIP.htm"));
  EXPECT_NE(nested.find("<tr><td>&nbsp;&nbsp;STORED.ZIP/readme.txt</td>"),
            std::string::npos)
      << nested;
  // The index's count of area 1 links its files' pages, which link each.
  EXPECT_NE(
      ReadFile(dir_.File("www/index.htm")).find("<a href=\"files/1.htm\">"),
      std::string::npos);
  EXPECT_NE(ReadFile(dir_.File("www/files/1.htm"))
                .find("<a href=\"1/DIZ.ZIP.htm\">DIZ.ZIP</a>"),
            std::string::npos);
  // A new file on the board (area 1's WEBGRAB.ZIP) links its page from
  // new.htm and the feed.
  EXPECT_NE(ReadFile(dir_.File("www/new.htm"))
                .find(" <a href=\"files/1/WEBGRAB.ZIP.htm\">(contents)</a>"),
            std::string::npos);
  EXPECT_NE(
      ReadFile(dir_.File("www/new.xml"))
          .find("<link rel=\"describedby\" type=\"text/html\" "
                "href=\"https://bbs.example.org/files/1/WEBGRAB.ZIP.htm\"/>"),
      std::string::npos);
  // A listed file's page shows its listing's description and date.
  const std::string listed = ReadFile(dir_.File("www/files/1/PKTSORT.ZIP.htm"));
  EXPECT_NE(listed.find("1994-03-02"), std::string::npos) << listed;
  // SHA256SUMS checks from the files root: c, as the games folder is
  // missing and stays as DIR.LST writes it (PCB/FILES/GAMES). The damaged
  // archive is there too, its bytes as they are.
  const testsupport::RunResult check =
      testsupport::RunProgram(testsupport::FindInPath("sha256sum"),
                              {"-c", dir_.File("www/SHA256SUMS")}, c_);
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  for (const char* line :
       {"pcb/files/comm/DIZ.ZIP: OK\n", "pcb/files/comm/BROKEN.ZIP: OK\n",
        "pcb/files/util/BATMENU.ZIP: OK\n"}) {
    EXPECT_NE(check.out.find(line), std::string::npos) << check.out;
  }

  // The next publish reads no file: what was read is kept in the state
  // folder. strace counts the opens of the archives, the output says so.
  const std::string strace = testsupport::FindInPath("strace");
  const std::string trace = dir_.File("opens.txt");
  // LeakSanitizer cannot run under a tracer.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_checks =
      "ASAN_OPTIONS=" +
      (sanitizer != nullptr && *sanitizer != '\0' ? std::string(sanitizer) + ":"
                                                  : std::string()) +
      "detect_leaks=0";
  std::vector<std::string> traced = {"-f",  "-e",           "trace=openat",
                                     "-E",  no_leak_checks, "-o",
                                     trace, PUBLISHER_BIN};
  traced.insert(traced.end(), args.begin(), args.end());
  traced.emplace_back("noforce");
  if (!strace.empty()) {
    run = testsupport::RunProgram(strace, traced, dir_.path());
  } else {
    std::vector<std::string> plain = args;
    plain.emplace_back("noforce");
    run = PublishBoard(plain, dir_.path());
  }
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("file pages: 23 made, 1 failed, 0 files read\n"),
            std::string::npos)
      << run.out;
  if (!strace.empty()) {
    EXPECT_EQ(ReadFile(trace).find("comm/DIZ.ZIP\""), std::string::npos);
  }
  // A changed archive is read again, and a damaged record is never trusted:
  // its area's files are read again, the others are not.
  testsupport::WriteFile(comm + "/STORED.ZIP", WholeDiz(comm));
  testsupport::WriteFile(dir_.File(".quilldex-publish/files/read/2"),
                         "quilldex-publish archives 1\nfile 12");
  std::vector<std::string> again = args;
  again.emplace_back("noforce");
  run = PublishBoard(again, dir_.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // The changed archive and area 2's 8 files.
  EXPECT_NE(run.out.find("file pages: 23 made, 1 failed, 9 files read\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(
      ReadFile(dir_.File("www/files/1/STORED.ZIP.htm")).find("FILE_ID.DIZ"),
      std::string::npos);
}

// Little-endian fields of a ZIP (of at most 4 bytes each), and a ZIP of
// `members` made byte by byte:
// {name, method, data as stored, size when expanded, CRC-32}.
void Put(std::string& out, unsigned long value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

struct ZipMember {
  std::string name;
  int method = 0;
  std::string data;
  unsigned long size = 0;
  unsigned long crc = 0;
};

std::string ZipOf(const std::vector<ZipMember>& members) {
  std::string local;
  std::string central;
  for (const ZipMember& member : members) {
    const unsigned long offset = local.size();
    // Version 1.0, no flags, the method, 1992-01-01 00:00 in DOS time.
    for (std::string* header : {&local, &central}) {
      Put(*header, header == &local ? 0x04034b50 : 0x02014b50, 4);
      if (header == &central) Put(*header, 10, 2);
      Put(*header, 10, 2);
      Put(*header, 0, 2);
      Put(*header, static_cast<unsigned long>(member.method), 2);
      Put(*header, 0, 2);
      Put(*header, 0x1821, 2);
      Put(*header, member.crc, 4);
      Put(*header, member.data.size(), 4);
      Put(*header, member.size, 4);
      Put(*header, member.name.size(), 2);
      Put(*header, 0, 2);
      if (header == &central) {
        Put(*header, 0, 2);  // comment
        Put(*header, 0, 2);  // disk
        Put(*header, 0, 2);  // internal attributes
        Put(*header, 0, 4);  // external attributes
        Put(*header, offset, 4);
      }
      *header += member.name;
    }
    local += member.data;
  }
  std::string zip = local + central;
  Put(zip, 0x06054b50, 4);
  Put(zip, 0, 4);
  Put(zip, members.size(), 2);
  Put(zip, members.size(), 2);
  Put(zip, central.size(), 4);
  Put(zip, local.size(), 4);
  Put(zip, 0, 2);
  return zip;
}

// `text` in PKZIP's Shrink method with literal codes only: each byte a
// 9-bit code, the codes packed from the low bit up. A valid stream that
// any Shrink decoder reads back, as long as it is shorter than the
// method's table of 8192 codes.
std::string Shrunk(const std::string& text) {
  std::string out;
  unsigned long bits = 0;
  int held = 0;
  for (const char c : text) {
    bits |= static_cast<unsigned long>(static_cast<unsigned char>(c)) << held;
    held += 9;
    for (; held >= 8; held -= 8, bits >>= 8) {
      out += static_cast<char>(bits & 0xFF);
    }
  }
  if (held > 0) out += static_cast<char>(bits & 0xFF);
  return out;
}

// The CRC-32 of ZIP, bit by bit.
unsigned long Crc32(const std::string& text) {
  unsigned long crc = 0xFFFFFFFFUL;
  for (const char c : text) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320UL : 0);
    }
  }
  return crc ^ 0xFFFFFFFFUL;
}

// A ZIP of 1991 whose FILE_ID.DIZ libarchive cannot decode: its members
// listed from the central directory whatever their method, its DIZ taken
// with unzip when the PATH has it, and a note saying why it is not shown
// when the PATH has none.
TEST_F(BoardWithFolders, AnOldZipsDizComesFromUnzipOrANoteSaysWhy) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the Windows programs have no file pages";
  }
  const std::string unzip = testsupport::FindInPath("unzip");
  if (unzip.empty()) GTEST_SKIP() << "no unzip";
  const std::string comm = c_ + "/pcb/files/comm";
  const std::string diz = "OLDTERM 1.0 \x84\r\nshrunk & kept\r\n";
  const std::string readme = "read me\r\n";
  testsupport::WriteFile(
      comm + "/OLDTERM.ZIP",
      ZipOf({{"README.TXT", 0, readme, readme.size(), Crc32(readme)},
             {"FILE_ID.DIZ", 1, Shrunk(diz), diz.size(), Crc32(diz)},
             // Implode, its data never decoded: listed only.
             {"OLDTERM.EXE", 6, std::string(30, '\x5a'), 4321, 0x1234}}));
  const std::string empty_bin = dir_.File("no-programs");
  fs::create_directories(empty_bin);
  const auto publish = [&](const std::string& path) {
    return testsupport::RunProgram(
        "/usr/bin/env",
        {"PATH=" + path, PUBLISHER_BIN, "-b", testsupport::BuildDir(),
         "--file-pages", "-u", "437", "-d", "C=" + c_, "-w", "www",
         "board.cfg"},
        dir_.path());
  };
  const std::string page_file = dir_.File("www/files/1/OLDTERM.ZIP.htm");

  testsupport::RunResult run = publish(empty_bin);
  if (run.exit_code == 2) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  std::string page = ReadFile(page_file);
  testsupport::ExpectValidPage(page_file);
  for (const char* member :
       {"<tr><td>README.TXT</td><td class=\"right\" title=\"9 bytes\">",
        "<tr><td>FILE_ID.DIZ</td><td class=\"right\" title=\"30 bytes\">",
        "<tr><td>OLDTERM.EXE</td><td class=\"right\" title=\"4321 bytes\">"}) {
    EXPECT_NE(page.find(member), std::string::npos) << member << "\n" << page;
  }
  EXPECT_NE(page.find("<p><em>FILE_ID.DIZ not shown: compressed with "
                      "PKZIP's Shrink method, which needs unzip</em></p>"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("<h2>FILE_ID.DIZ</h2>"), std::string::npos);

  // With unzip on the PATH, the archive read anew (it changed): the DIZ in
  // code page 437 as any other, and no note.
  fs::last_write_time(
      comm + "/OLDTERM.ZIP",
      fs::last_write_time(comm + "/OLDTERM.ZIP") + std::chrono::hours(1));
  run = publish(fs::path(unzip).parent_path().string());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  page = ReadFile(page_file);
  EXPECT_NE(page.find("<h2>FILE_ID.DIZ</h2>\r\n<pre>OLDTERM 1.0 &#228;\r\n"
                      "shrunk &amp; kept</pre>"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("not shown"), std::string::npos) << page;
}

// The example script's opt-in: area 1's download folder with three
// archives made by zip, and a page for each; without the option the example
// is published as before (the example board's own tests hold it to that).
TEST(ExampleFilePages, TheScriptMakesThreeArchivesAndTheirPages) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the Windows programs have no file pages";
  }
  if (testsupport::FindInPath("zip").empty()) GTEST_SKIP() << "no zip";
  testsupport::TempDir dir;
  const std::string site = dir.File("site");
  const testsupport::RunResult run = testsupport::RunProgram(
      testsupport::ExamplesDir() + "/publish-example.sh",
      {"-b", testsupport::BuildDir(), "--file-pages", site}, "/");
  if (run.exit_code == 2 &&
      run.err.find("--file-pages: built without ") != std::string::npos) {
    GTEST_SKIP() << run.err;
  }
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("file pages: 3 made, 0 failed, 3 files read\n"),
            std::string::npos)
      << run.out;
  const std::string files = ReadFile(site + "/files/1.htm");
  for (const char* name : {"HARBTERM.ZIP", "NETMAIL2.ZIP", "PKTSORT.ZIP"}) {
    EXPECT_NE(files.find("<a href=\"1/" + std::string(name) + ".htm\">"),
              std::string::npos)
        << name << "\n"
        << files;
    testsupport::ExpectValidPage(site + "/files/1/" + name + ".htm");
  }
  const std::string diz = ReadFile(site + "/files/1/HARBTERM.ZIP.htm");
  EXPECT_NE(diz.find("<h2>FILE_ID.DIZ</h2>\r\n<pre>HarbourTerm 2.1\r\n"),
            std::string::npos)
      << diz;
  EXPECT_NE(diz.find("<tr><td>HARBTERM.DOC</td>"), std::string::npos);
  const std::string stored = ReadFile(site + "/files/1/PKTSORT.ZIP.htm");
  EXPECT_NE(
      stored.find("<tr><td>PKTSORT.DOC</td><td class=\"right\" title=\"42 "
                  "bytes\">42 bytes</td><td>1994-03-02</td>"),
      std::string::npos)
      << stored;
  EXPECT_EQ(stored.find("FILE_ID.DIZ"), std::string::npos);
  // The same archives, byte for byte, on every run: their sums too.
  const std::string sums = ReadFile(site + "/SHA256SUMS");
  const testsupport::RunResult again = testsupport::RunProgram(
      testsupport::ExamplesDir() + "/publish-example.sh",
      {"-b", testsupport::BuildDir(), "--file-pages", dir.File("again")}, "/");
  ASSERT_EQ(again.exit_code, 0) << again.out << again.err;
  EXPECT_EQ(ReadFile(dir.File("again/SHA256SUMS")), sums);
  EXPECT_NE(sums.find("  COMM/HARBTERM.ZIP\n"), std::string::npos) << sums;
}

// The href values of `page` that begin with `start`, their references
// decoded as the DOM has them.
std::vector<std::string> LinksIn(const std::string& page,
                                 const std::string& start) {
  std::vector<std::string> links;
  const std::string open = "href=\"" + start;
  for (std::size_t at = page.find(open); at != std::string::npos;
       at = page.find(open, at + 1)) {
    const std::size_t value = at + 6;
    const std::string html = page.substr(value, page.find('"', value) - value);
    std::string link;
    for (std::size_t i = 0; i < html.size(); ++i) {
      const std::size_t end = html.find(';', i);
      const std::string ref = html[i] == '&' && end != std::string::npos
                                  ? html.substr(i, end - i)
                                  : "";
      if (ref == "&amp")
        link += '&';
      else if (ref == "&quot")
        link += '"';
      else if (ref == "&lt")
        link += '<';
      else if (ref == "&gt")
        link += '>';
      else if (ref.starts_with("&#") && ref.size() > 2)
        link += static_cast<char>(std::stoi(ref.substr(2)));
      else {
        link += html[i];
        continue;
      }
      i = end;
    }
    links.push_back(link);
  }
  return links;
}

// What a browser asks the server for when it follows each of `links` from
// the page `base` ("http://bbs.test/files/1.htm"), as the files that server
// gives back: a page in ISO-8859-1, its bytes above 127 read as that
// character set, the URL parsed by node's WHATWG URL (the browsers' own
// parser), and the path's percent-escapes decoded to bytes as a server
// does. Empty without node.
std::vector<std::string> AskedFor(const std::string& base,
                                  const std::vector<std::string>& links) {
  const std::string node = testsupport::FindInPath("node");
  if (node.empty()) return {};
  std::vector<std::string> args = {"-e",
                                   "for (const h of process.argv.slice(1))"
                                   " console.log(new URL(h, '" +
                                       base + "').pathname)"};
  for (const std::string& link : links) {
    std::string utf8;
    for (const char c : link) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        utf8 += c;
      } else {
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    args.push_back(utf8);
  }
  const testsupport::RunResult run = testsupport::RunProgram(node, args, "/");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> paths;
  std::size_t start = 0;
  for (std::size_t end = run.out.find('\n'); end != std::string::npos;
       start = end + 1, end = run.out.find('\n', start)) {
    const std::string path = run.out.substr(start, end - start);
    std::string bytes;
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '%' && i + 2 < path.size() + 0 &&
          std::isxdigit(static_cast<unsigned char>(path[i + 1])) != 0 &&
          std::isxdigit(static_cast<unsigned char>(path[i + 2])) != 0) {
        bytes +=
            static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        bytes += path[i];
      }
    }
    paths.push_back(bytes);
  }
  return paths;
}

// Every file of `folder` and below, by its path there, with its bytes.
std::map<std::string, std::string> TreeOf(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      tree[fs::relative(entry.path(), folder).string()] =
          ReadFile(entry.path().string());
    }
  }
  return tree;
}

TEST_F(BoardWithFolders,
       FilePagesAreTheSameAtAnyJobsLinkOddNamesAndGoWithTheirFiles) {
  const std::string comm = c_ + "/pcb/files/comm";
  if (!MakeArchives(comm)) GTEST_SKIP() << "no zip to make the archives";
  // Names a URL must escape; two of them listed as the newest files, so
  // that new.htm and the feed link them.
  const std::vector<std::string> odd = {"A#B.ZIP",
                                        "C%41.ZIP",
                                        "Q?X.ZIP",
                                        "S P.ZIP",
                                        "X&Y.ZIP",
                                        "D\"Q.ZIP",
                                        "\x81"
                                        "E.ZIP"};
  for (const std::string& name : odd) {
    testsupport::WriteFile(comm + "/" + name, WholeDiz(comm));
  }
  const std::string size = std::to_string(WholeDiz(comm).size());
  std::string listing = ReadFile(dir_.File("dirs/DIR1"));
  for (const std::string name : {"C%41.ZIP",
                                 "\x81"
                                 "E.ZIP"}) {
    listing += name + std::string(12 - name.size(), ' ') +
               std::string(9 - size.size(), ' ') + size +
               "  03-01-96  An odd name\r\n";
  }
  testsupport::WriteFile(dir_.File("dirs/DIR1"), listing);
  std::vector<std::string> args = {
      "--file-pages", "-u",         "437",
      "-d",           "C=" + c_,    "-w",
      "www",          "--site-url", "http://bbs.test/",
      "--new-since",  "newest",     "--new-days",
      "30",           "board.cfg"};
  const auto publish = [&](const std::string& jobs) {
    std::vector<std::string> with = args;
    with.insert(with.begin(), {"-j", jobs});
    return PublishBoard(with, dir_.path());
  };
  testsupport::RunResult run = publish("1");
  if (run.exit_code == 2) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::map<std::string, std::string> one = TreeOf(dir_.File("www/files"));
  const std::string sums = ReadFile(dir_.File("www/SHA256SUMS"));
  // The same pages and sums from eight threads, from nothing read before.
  fs::remove_all(dir_.File("www"));
  fs::remove_all(dir_.File(".quilldex-publish"));
  run = publish("8");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("file pages: 30 made, 1 failed, 31 files read\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(TreeOf(dir_.File("www/files")), one);
  EXPECT_EQ(ReadFile(dir_.File("www/SHA256SUMS")), sums);
  for (const std::string& name : odd) {
    EXPECT_NE(sums.find("  pcb/files/comm/" + name + "\n"), std::string::npos)
        << name;
  }

  // Each link a browser follows gets the page written for that name: from
  // the area's page of file pages, new.htm and the feed.
  if (testsupport::FindInPath("node").empty()) {
    GTEST_SKIP() << "no node to parse the links as a browser does";
  }
  const std::string files = ReadFile(dir_.File("www/files/1.htm"));
  std::vector<std::string> wanted;
  for (const std::string& name : odd)
    wanted.push_back("/files/1/" + name + ".htm");
  std::vector<std::string> asked =
      AskedFor("http://bbs.test/files/1.htm", LinksIn(files, "1/"));
  for (const std::string& page : wanted) {
    EXPECT_NE(std::find(asked.begin(), asked.end(), page), asked.end())
        << page << "\n"
        << files;
  }
  const std::string new_page = ReadFile(dir_.File("www/new.htm"));
  asked = AskedFor("http://bbs.test/new.htm", LinksIn(new_page, "files/"));
  const std::string feed = ReadFile(dir_.File("www/new.xml"));
  for (const std::string& link : LinksIn(feed, "http://bbs.test/files/")) {
    asked.push_back(AskedFor("http://bbs.test/", {link}).at(0));
  }
  for (const char* page : {"/files/1/C%41.ZIP.htm",
                           "/files/1/\x81"
                           "E.ZIP.htm"}) {
    EXPECT_EQ(std::count(asked.begin(), asked.end(), page), 2)
        << page << "\n"
        << new_page << feed;
  }
  for (const std::string& page : asked) {
    EXPECT_TRUE(testsupport::FileExists(dir_.File("www" + page))) << page;
  }

  // A file gone from the folder takes its page and its record with it, and
  // a page the publisher did not write stays; area 5 leaving the board (the
  // last of DIR.LST's 96-byte records) takes its pages, its page of them,
  // its folder and its record.
  ASSERT_TRUE(testsupport::FileExists(dir_.File("www/files/5.htm")));
  fs::remove(comm + "/A#B.ZIP");
  testsupport::WriteFile(dir_.File("www/files/1/MINE.htm"), "the sysop's");
  testsupport::WriteFile(dir_.File("DIR.LST"),
                         ReadFile(dir_.File("DIR.LST")).substr(0, 4 * 96));
  run = publish("8");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_FALSE(testsupport::FileExists(dir_.File("www/files/1/A#B.ZIP.htm")));
  EXPECT_TRUE(testsupport::FileExists(dir_.File("www/files/1/C%41.ZIP.htm")));
  EXPECT_EQ(ReadFile(dir_.File("www/files/1/MINE.htm")), "the sysop's");
  const std::string record =
      ReadFile(dir_.File(".quilldex-publish/files/read/1"));
  EXPECT_EQ(record.find(" 4123422e5a4950\n"), std::string::npos) << record;
  EXPECT_NE(record.find(" 43253431"), std::string::npos) << record;
  EXPECT_FALSE(testsupport::FileExists(dir_.File("www/files/5.htm")));
  EXPECT_FALSE(fs::exists(dir_.File("www/files/5")));
  EXPECT_FALSE(
      testsupport::FileExists(dir_.File(".quilldex-publish/files/read/5")));
  EXPECT_TRUE(testsupport::FileExists(dir_.File("www/files/2.htm")));
}

}  // namespace
