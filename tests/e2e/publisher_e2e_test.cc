// The board publisher end to end: the built quilldex-publish run on boards
// in a fresh folder, with the built quilldex and corvine.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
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
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuild = exampleboard::BuildDir();

e2e::RunResult Publish(const std::vector<std::string>& args,
                       const std::string& cwd) {
  std::vector<std::string> all = {"-b", kBuild};
  all.insert(all.end(), args.begin(), args.end());
  return e2e::RunProgram(PUBLISHER_BIN, all, cwd);
}

// The example board copied into `folder`: configuration, DIR.LST, templates,
// background and the listings in dirs/.
void CopyExampleBoard(const std::string& folder) {
  const std::string examples = exampleboard::ExamplesDir();
  fs::create_directories(folder + "/dirs");
  for (const char* name :
       {"DIR.LST", "board.cfg", "quilldex.cfg", "include.cfg", "paper.gif"}) {
    fs::copy_file(examples + "/" + name, folder + "/" + name);
  }
  for (const auto& entry : fs::directory_iterator(examples + "/dirs")) {
    const std::string copy =
        folder + "/dirs/" + entry.path().filename().string();
    fs::copy_file(entry.path(), copy);
    // Older than any area file a run writes, as a board's files are.
    pagetest::SetMtime(copy, std::time(nullptr) - 100);
  }
  for (const char* name : {"DIR.LST", "board.cfg"}) {
    pagetest::SetMtime(folder + "/" + name, std::time(nullptr) - 100);
  }
}

// A board of `areas` areas in `folder` whose listings are the example's five
// in turn, with the example's templates and configuration.
void MakeBigBoard(const std::string& folder, int areas) {
  CopyExampleBoard(folder);
  std::string dir_list;
  for (int i = 0; i < areas; ++i) {
    const std::string listing = "dirs\\DIR" + std::to_string(i % 5 + 1);
    dir_list +=
        areatest::DirListRecord(listing, "Area " + std::to_string(i + 1));
  }
  e2e::WriteFile(folder + "/DIR.LST", dir_list);
  pagetest::SetMtime(folder + "/DIR.LST", std::time(nullptr) - 100);
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Nothing of the publisher's own is left in the folder.
void ExpectNoTemporaryFiles(const std::string& folder) {
  for (const std::string& name : Names(folder)) {
    EXPECT_FALSE(name.starts_with(".")) << name << " left in " << folder;
  }
}

std::string ExampleRunLines(std::string_view first) {
  std::string text(first);
  for (int n = 1; n <= 5; ++n) {
    text += std::to_string(n) + ".dat: " + std::to_string(n) + ".htm made\n";
  }
  return text +
         "index.htm made\nnew.htm made: 0 new files\n"
         "5 areas: 5 made, 0 without update, 0 failed\n";
}

TEST(PublisherRun, MakesEveryAreaInNumberOrderAsTheProgramsDoByHand) {
  e2e::TempDir dir;
  const std::string board = dir.File("board");
  CopyExampleBoard(board);
  const e2e::RunResult run = Publish({"board.cfg"}, board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, ExampleRunLines("corvine: 5 area files from DIR.LST\n"));
  EXPECT_EQ(run.err, "");
  ExpectNoTemporaryFiles(board);

  // The same board by hand: corvine, then quilldex per area.
  const std::string by_hand = dir.File("by-hand");
  CopyExampleBoard(by_hand);
  ASSERT_EQ(e2e::RunProgram(CORVINE_BIN, {"board.cfg"}, by_hand).exit_code, 0);
  for (int n = 1; n <= 5; ++n) {
    const std::string dat = std::to_string(n) + ".dat";
    ASSERT_EQ(e2e::RunProgram(QUILLDEX_BIN, {dat}, by_hand).exit_code, 0);
    const std::string page = std::to_string(n) + ".htm";
    EXPECT_EQ(e2e::ReadFile(board + "/" + page),
              e2e::ReadFile(by_hand + "/" + page))
        << page;
  }

  // Again with noforce: corvine is not due, no listing changed.
  const e2e::RunResult again = Publish({"board.cfg", "NOFORCE"}, board);
  EXPECT_EQ(again.exit_code, 0) << again.err;
  std::string skipped;
  for (int n = 1; n <= 5; ++n) {
    skipped += std::to_string(n) + ".dat: no update, page kept\n";
  }
  EXPECT_EQ(again.out, skipped +
                           "index.htm made\nnew.htm made: 0 new files\n"
                           "5 areas: 0 made, 5 without update, 0 failed\n");

  // A newer configuration brings corvine back, and noforce is left out.
  pagetest::SetMtime(board + "/board.cfg", std::time(nullptr) + 10);
  const e2e::RunResult after_change =
      Publish({"-o", board, board + "/board.cfg", "noforce"}, "/");
  EXPECT_EQ(after_change.exit_code, 0) << after_change.err;
  EXPECT_EQ(after_change.out,
            ExampleRunLines("corvine: 5 area files from DIR.LST\nnoforce left "
                            "out this time: the area "
                            "files were just written anew\n"));
}

TEST(PublisherRun, NamesFailedAreasAndWhatTheProgramSaid) {
  e2e::TempDir dir;
  CopyExampleBoard(dir.path());
  fs::remove(dir.File("dirs/DIR2"));
  fs::remove(dir.File("dirs/DIR4"));
  const e2e::RunResult run = Publish({"-j", "3", "board.cfg"}, dir.path());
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
            "index.htm made\nnew.htm made: 0 new files\n"
            "5 areas: 3 made, 0 without update, 2 failed\n");
  EXPECT_EQ(run.err, "quilldex-publish: failed areas: 2 4 (see " + dir.path() +
                         "/error.txt)\n");
  EXPECT_EQ(e2e::ReadFile(dir.File("error.txt")),
            e2e::Today() + " - dirs\\DIR2 stated in 2.dat doesnt exist\r\n" +
                e2e::Today() +
                " - dirs\\DIR4 stated in 4.dat doesnt exist\r\n");
}

TEST(PublisherRun, CorvineFailureStopsBeforeAnyArea) {
  e2e::TempDir dir;
  CopyExampleBoard(dir.path());
  fs::remove(dir.File("DIR.LST"));
  const e2e::RunResult run = Publish({"board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quilldex-publish: corvine failed (exit 1) on board.cfg:\n"
            "  DIR.LST doesnt exist, check board.cfg\n");
  EXPECT_FALSE(e2e::FileExists(dir.File("1.dat")));
}

TEST(PublisherRun, WrongCommandLinesEndWithTwo) {
  e2e::TempDir dir;
  CopyExampleBoard(dir.path());
  fs::create_directory(dir.File("empty"));
  const struct {
    std::vector<std::string> args;
    std::string first_error_line;
  } kCases[] = {
      {{"-b", dir.File("empty"), "board.cfg"},
       "quilldex-publish: cannot find the program quilldex (give its folder "
       "with -b)"},
      {{"none.cfg"}, "quilldex-publish: configuration file none.cfg not found"},
      {{"board.cfg", "fast"},
       "quilldex-publish: \"fast\" is neither noforce nor sql"},
      {{"-j", "0", "board.cfg"},
       "quilldex-publish: -j wants a whole number from 1 to 256, not \"0\""},
      {{"-w", dir.path(), "board.cfg"},
       ("quilldex-publish: the web root " + dir.path() +
        " must not hold the work folder " + dir.path() +
        ": the work files would be served")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first_error_line);
    const e2e::RunResult run = Publish(c.args, dir.path());
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_error_line);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(e2e::FileExists(dir.File("1.dat")));
  const e2e::RunResult help = Publish({"-h"}, dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quilldex-publish [OPTIONS] CONFIG"))
      << help.out;
}

TEST(PublisherRun, AreasInNumberOrderAndLeftOverAreaFilesNoted) {
  e2e::TempDir dir;
  MakeBigBoard(dir.path(), 12);
  e2e::WriteFile(dir.File("014.dat"), "not an area file");
  // 14.dat: a left-over of a board with more areas; it is made too.
  e2e::WriteFile(dir.File("14.dat"),
                 e2e::CrLfLines({"dirs\\DIR1", "Old area", "NOBACK", "0",
                                 "14.htm", "/f/", "Back", "index.htm", "4"}));
  const e2e::RunResult run =
      Publish({"-c", "-j", "4", "board.cfg"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string want =
      "corvine: 12 area files from DIR.LST\n"
      "note: 14.dat is left from an earlier board with more areas\n";
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}) {
    want += std::to_string(n) + ".dat: " + std::to_string(n) + ".htm made\n";
  }
  want +=
      "index.htm made\nnew.htm made: 0 new files\n"
      "13 areas: 13 made, 0 without update, 0 failed\n";
  EXPECT_EQ(run.out, want);
}

TEST(PublisherSql, EightAtATimeGiveTheSameStatementsAsOne) {
  e2e::TempDir dir;
  MakeBigBoard(dir.path(), 40);
  const e2e::RunResult one =
      Publish({"-c", "-j", "1", "board.cfg", "sql"}, dir.path());
  ASSERT_EQ(one.exit_code, 0) << one.err;
  const std::string statements = e2e::ReadFile(dir.File("pcboard.sql"));
  fs::remove(dir.File("pcboard.sql"));
  const e2e::RunResult eight =
      Publish({"-c", "-j", "8", "board.cfg", "sql"}, dir.path());
  ASSERT_EQ(eight.exit_code, 0) << eight.err;
  EXPECT_EQ(eight.out, one.out);
  EXPECT_EQ(e2e::ReadFile(dir.File("pcboard.sql")), statements);
  ExpectNoTemporaryFiles(dir.path());

  // The statements are quilldex's own, area by area in number order.
  std::string by_hand;
  for (int n = 1; n <= 40; ++n) {
    fs::remove(dir.File("pcboard.sql"));
    ASSERT_EQ(e2e::RunProgram(QUILLDEX_BIN, {std::to_string(n) + ".dat", "sql"},
                              dir.path())
                  .exit_code,
              0);
    by_hand += e2e::ReadFile(dir.File("pcboard.sql"));
  }
  EXPECT_EQ(statements, by_hand);
  EXPECT_GT(statements.size(), 1000u);
}

TEST(PublisherSql, AFailedAreaAddsNoStatements) {
  e2e::TempDir dir;
  MakeBigBoard(dir.path(), 6);
  ASSERT_EQ(Publish({"-c", "board.cfg"}, dir.path()).exit_code, 0);
  // Area 3's listing is gone: its run fails.
  e2e::WriteFile(dir.File("3.dat"),
                 e2e::CrLfLines({"dirs\\NONE", "Gone", "NOBACK", "0", "3.htm",
                                 "/f/", "Back", "index.htm", "4"}));
  const e2e::RunResult run =
      Publish({"-k", "-j", "8", "board.cfg", "sql"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  const std::string statements = e2e::ReadFile(dir.File("pcboard.sql"));
  EXPECT_EQ(statements.find("INSERT INTO `pcboard` VALUES ('3',"),
            std::string::npos);
  EXPECT_NE(statements.find("INSERT INTO `pcboard` VALUES ('2',"),
            std::string::npos);
  EXPECT_NE(statements.find("INSERT INTO `pcboard` VALUES ('6',"),
            std::string::npos);
  ExpectNoTemporaryFiles(dir.path());
}

// Runs the publisher with standard output into a pipe whose reader reads
// one line and goes away, as "| head -1" does.
e2e::RunResult PublishIntoClosedPipe(const std::vector<std::string>& args,
                                     const std::string& cwd) {
  e2e::RunResult result{-1, {}, {}};
  int out[2];
  if (pipe(out) != 0) return result;
  const std::string err_path = cwd + "/../stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    close(out[0]);
    close(out[1]);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv = {const_cast<char*>(PUBLISHER_BIN),
                               const_cast<char*>("-b"),
                               const_cast<char*>(kBuild.c_str())};
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char c;
  while (read(out[0], &c, 1) == 1) {
    result.out += c;
    if (c == '\n') break;
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.err = e2e::ReadFile(err_path);
  return result;
}

TEST(PublisherRun, AClosedPipeLeavesNoAreaHalfMadeAndNoTemporaryFile) {
  e2e::TempDir dir;
  const std::string board = dir.File("board");
  MakeBigBoard(board, 60);
  const e2e::RunResult run =
      PublishIntoClosedPipe({"-c", "-j", "4", "board.cfg", "sql"}, board);
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.out, "corvine: 60 area files from DIR.LST\n");
  EXPECT_EQ(run.err,
            "quilldex-publish: standard output was closed: the areas under way "
            "were finished, no other area was started\n");
  ExpectNoTemporaryFiles(board);
  // Each page is whole, and pcboard.sql holds whole statements of exactly
  // the areas whose pages were made, in area order.
  int pages = 0;
  std::string statements_by_hand;
  for (int n = 1; n <= 60; ++n) {
    const std::string page = board + "/" + std::to_string(n) + ".htm";
    if (!e2e::FileExists(page)) continue;
    ++pages;
    EXPECT_TRUE(e2e::ReadFile(page).ends_with("</html>\r\n")) << page;
  }
  EXPECT_LT(pages, 60);
  if (e2e::FileExists(board + "/pcboard.sql")) {
    const std::string statements = e2e::ReadFile(board + "/pcboard.sql");
    EXPECT_TRUE(statements.ends_with(");\r\n") || statements.ends_with(");\n"))
        << statements.substr(statements.size() > 80 ? statements.size() - 80
                                                    : 0);
  }
}

// Runs the publisher with its standard output on a terminal and gives what
// the terminal got.
e2e::RunResult PublishOnTerminal(const std::vector<std::string>& args,
                                 const std::string& cwd) {
  e2e::RunResult result{-1, {}, {}};
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    return result;
  const std::string slave_name = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    dup2(slave, 1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    close(master);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv = {const_cast<char*>(PUBLISHER_BIN),
                               const_cast<char*>("-b"),
                               const_cast<char*>(kBuild.c_str())};
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  char chunk[4096];
  while (true) {
    const ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;  // EIO once the last writer closed the terminal
    result.out.append(chunk, static_cast<std::size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(PublisherRun, OnATerminalOneProgressLineStandsInForTheAreaLines) {
  e2e::TempDir dir;
  CopyExampleBoard(dir.path());
  fs::remove(dir.File("dirs/DIR3"));
  const e2e::RunResult run = PublishOnTerminal({"board.cfg"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  // The terminal turns "\n" into "\r\n".
  EXPECT_EQ(run.out.find("1.dat: 1.htm made"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\r\x1b[Kareas 2 of 5 done, 0 failed"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\r\x1b[K3.dat: FAILED (exit 1)\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\r\x1b[Kareas 5 of 5 done, 1 failed\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(
      run.out.ends_with("5 areas: 4 made, 0 without update, 1 failed\r\n"))
      << run.out;
}

TEST(PublisherRun, DrivesAndCodePageReachTheProgramsEnvironment) {
  e2e::TempDir dir;
  // Stub programs that write down their environment.
  const std::string stubs = dir.File("stubs");
  fs::create_directory(stubs);
  const std::string record =
      "printf '%s|%s|%s\\n' \"$QUILLDEX_DRIVE_C\" \"$QUILLDEX_DRIVE_D\" "
      "\"${QUILLDEX_CODEPAGE-unset}\"";
  e2e::WriteFile(stubs + "/corvine",
                 "#!/bin/sh\n" + record +
                     " > corvine-env.txt\n"
                     "printf "
                     "'x\\r\\nT\\r\\nNOBACK\\r\\n0\\r\\n1."
                     "htm\\r\\n\\r\\n\\r\\n\\r\\n0\\r\\n' > 1.dat\n");
  e2e::WriteFile(stubs + "/quilldex",
                 "#!/bin/sh\n" + record + " > quilldex-env.txt\n");
  chmod((stubs + "/corvine").c_str(), 0755);
  chmod((stubs + "/quilldex").c_str(), 0755);
  const std::string board = dir.File("board");
  fs::create_directory(board);
  e2e::WriteFile(board + "/board.cfg", "DIR.LST\r\n");
  const e2e::RunResult run =
      e2e::RunProgram(PUBLISHER_BIN,
                      {"-b", stubs, "-c", "-d", "c=/srv/bbs/c", "-d",
                       "D=drive-d", "-u", "850", "board.cfg"},
                      board);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::string d = board + "/drive-d";
  EXPECT_EQ(e2e::ReadFile(board + "/corvine-env.txt"),
            "/srv/bbs/c|" + d + "|unset\n");
  EXPECT_EQ(e2e::ReadFile(board + "/quilldex-env.txt"),
            "/srv/bbs/c|" + d + "|850\n");
}

}  // namespace
