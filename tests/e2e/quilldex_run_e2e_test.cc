// The page generator's run as a whole: command line, failure reports, run
// log, update check and stamping, seen from outside the built program.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/failure_report.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_check.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// The literal ends in a newline and, like any string literal, a zero byte, so comparisons use
// sizeof kBanner - 1 to leave the zero out.
const char kBanner[] = "QUILLDEX v1.5 (12th June 2009)\n";

// Sets access and modification time alike, with zero nanoseconds. ASSERT_EQ leaves only this
// helper, so a failure here marks the test as failed but the calling test runs on.
void SetMtime(const std::string& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The size check has to come first: with a text shorter than the tail, the unsigned subtraction
// would wrap round and compare would throw out_of_range.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// EXPECT_EQ is used because the ASSERT macros need a function returning void. The zeroed struct
// gives a defined result even when stat fails.
struct timespec Mtime(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mtim;
}

// An area that makes a complete page: area description file, file list,
// page template and footer include.
class QuilldexRun : public ::testing::Test {
 protected:
  // Also called directly by the table of failure cases, to put back files that an earlier case
  // removed or changed. It does not delete a page that a run has made.
  void SetUp() override {
    testsupport::WriteFile(dir_.File("3.dat"),
                           testsupport::AreaFile{.listing = "list.txt",
                                                 .title = "Utilities",
                                                 .page = "3.htm",
                                                 .download_prefix = "/files/"}
                               .Bytes());
    testsupport::WriteFile(dir_.File("list.txt"),
                           "PKZ204G.EXE  202574  02-01-93  Archiver\r\n");
    testsupport::WriteFile(dir_.File("quilldex.cfg"), "0\r\n<body>\r\n");
    testsupport::WriteFile(dir_.File("include.cfg"), "");
    // The log starts with one line so that the tests can tell appending from overwriting, and a
    // run that logs nothing from one that does.
    testsupport::WriteFile(dir_.File("error.txt"),
                           "20010101 - earlier line\r\n");
  }
  testsupport::RunResult Run(const std::vector<std::string>& args) {
    return testsupport::RunProgram(QUILLDEX_BIN, args, dir_.path());
  }
  // Returns the whole log as one string with its CR LF endings, so a comparison also catches extra
  // lines.
  std::string LogLines() {
    return testsupport::ReadFile(dir_.File("error.txt"));
  }
  testsupport::TempDir dir_;
};

TEST_F(QuilldexRun, FailureReportsPrintOneLineAndLogOne) {
  // A null remove leaves the area complete. The log text starts after the date, which the check
  // puts in front.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* remove;
    std::string console;
    std::string log;
  } kCases[] = {
      {"no parameter",
       {},
       nullptr,
       "No parameter on command line, I need a .DAT file",
       " - no parameter on command line for QUILLDEX"},
      {"empty parameter",
       {"", "sql"},
       nullptr,
       "No parameter on command line, I need a .DAT file",
       " - no parameter on command line for QUILLDEX"},
      {"missing area description file",
       {"9.DAT"},
       nullptr,
       "9.DAT doesnt exist, check your command line",
       " - 9.DAT doesnt exist, check your command line"},
      {"missing file list",
       {"3.dat"},
       "list.txt",
       "list.txt stated in 3.dat doesnt exist",
       " - list.txt stated in 3.dat doesnt exist"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The framework has already called this once for the test. Each case needs it again, because
    // the case before has added a log line and may have removed list.txt.
    SetUp();
    if (c.remove) fs::remove(dir_.File(c.remove));
    const testsupport::RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, sizeof kBanner - 1), kBanner);
    // The two newlines are the end of the banner's last text line and its closing blank line, so
    // the failure line must follow the banner directly and be the last thing printed.
    EXPECT_TRUE(EndsWith(result.err, "\n\n" + c.console + "\n")) << result.err;
    EXPECT_EQ(LogLines(), "20010101 - earlier line\r\n" + testsupport::Today() +
                              c.log + "\r\n");
    EXPECT_FALSE(testsupport::FileExists(dir_.File("3.htm")));
  }
}

// A run without parameters is the shortest way to the banner: it stops with one failure line,
// which makes nine lines with the eight of the banner. Text after the last newline would not be
// counted.
TEST_F(QuilldexRun, BannerHasEightLines) {
  const testsupport::RunResult result = Run({});
  std::vector<std::string> lines;
  std::string line;
  for (char c : result.err) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  ASSERT_EQ(lines.size(), 9u);  // the banner and the failure line
  EXPECT_EQ(lines[0], "QUILLDEX v1.5 (12th June 2009)");
  for (int i : {1, 2, 3, 4}) EXPECT_FALSE(lines[i].empty()) << i;
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6],
            "If you are using this program, let me know by email, thanks.");
  EXPECT_EQ(lines[7], "");
}

TEST_F(QuilldexRun, MissingRunLogIsCreated) {
  fs::remove(dir_.File("error.txt"));
  const testsupport::RunResult result = Run({"7.dat"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(LogLines(),
            testsupport::Today() +
                " - 7.dat doesnt exist, check your command line\r\n");
}

TEST_F(QuilldexRun, RunLogThatCannotBeWrittenEndsWithTheIoReport) {
  fs::remove(dir_.File("error.txt"));
  // A directory under the log's name makes opening it for writing fail whatever rights the user
  // has, which a read-only file would not do for root.
  fs::create_directory(dir_.File("error.txt"));
  const testsupport::RunResult result = Run({"7.dat"});
  // The failed log write replaces the usual exit code 1, yet the console message must still have
  // gone out on standard error.
  EXPECT_EQ(result.exit_code, 217);
  EXPECT_NE(result.out.find("\nEInOutError : Access denied\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.err.find("7.dat doesnt exist, check your command line\n"),
            std::string::npos);
}

TEST_F(QuilldexRun, IoFailureReportGoesToStandardOutput) {
  testsupport::WriteFile(
      dir_.File("3.dat"),
      testsupport::CrLfLines({"list.txt", "T", "NOBACK", "many", "3.htm"}));
  const testsupport::RunResult result = Run({"3.dat"});
  EXPECT_EQ(result.exit_code, 217);
  ASSERT_GE(result.out.size(), 40u);
  EXPECT_EQ(result.out.substr(0, 36), "An unhandled exception occurred at $");
  // The 36 characters of the opening text are followed by eight for the address, which changes and
  // is not compared, so this part starts at 36 + 8 = 44.
  EXPECT_EQ(result.out.substr(44, 3), " :\n");
  EXPECT_NE(result.out.find("\nEInOutError : Invalid input\n  $"),
            std::string::npos);
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\n\n");
  EXPECT_EQ(LogLines(), "20010101 - earlier line\r\n");  // no run-log line
}

TEST_F(QuilldexRun, NoforceSkipsUnchangedFileList) {
  // The list is older than the area description file, which counts as no update. The mixed case of
  // NoForce shows that the option's letter case does not matter.
  SetMtime(dir_.File("list.txt"), 1500000000);
  SetMtime(dir_.File("3.dat"), 1600000000);
  const testsupport::RunResult result = Run({"3.dat", "NoForce"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(EndsWith(
      result.err, "\n\nNo update on list.txt, I dont create a HTML page\n"))
      << result.err;
  // A skipped run must leave the old time alone; only a completed run stamps the file.
  EXPECT_EQ(Mtime(dir_.File("3.dat")).tv_sec, 1600000000);
  EXPECT_FALSE(testsupport::FileExists(dir_.File("3.htm")));
  EXPECT_EQ(LogLines(), "20010101 - earlier line\r\n");
}

// The list must be strictly newer to count as updated. The sql option does not get round the skip
// either.
TEST_F(QuilldexRun, NoforceWithEqualTimesSkips) {
  SetMtime(dir_.File("list.txt"), 1600000000);
  SetMtime(dir_.File("3.dat"), 1600000000);
  EXPECT_NE(Run({"3.dat", "sql", "noforce"}).err.find("No update on list.txt"),
            std::string::npos);
  EXPECT_FALSE(testsupport::FileExists(dir_.File("pcboard.sql")));
}

TEST_F(QuilldexRun, CompleteRunStampsWithEvenSecondsAndNoforceThenSkips) {
  SetMtime(dir_.File("list.txt"), 1600000000);
  SetMtime(dir_.File("3.dat"), 1500000000);
  const std::time_t before = std::time(nullptr);
  const testsupport::RunResult first = Run({"3.dat", "noforce"});
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(first.exit_code, 0) << first.out;
  EXPECT_EQ(first.err.find("No update"), std::string::npos);
  testsupport::ExpectValidPage(dir_.File("3.htm"));
  const struct timespec stamp = Mtime(dir_.File("3.dat"));
  // The stamp is rounded down to an even second, so a run starting at 1700000001 may stamp
  // 1700000000, one second before the start.
  EXPECT_GE(stamp.tv_sec, before - 1);
  EXPECT_LE(stamp.tv_sec, after);
  EXPECT_EQ(stamp.tv_sec % 2, 0);
  EXPECT_EQ(stamp.tv_nsec, 0);
  // The first run's stamp is now later than the list's time, so the same command finds nothing to
  // do.
  EXPECT_NE(Run({"3.dat", "noforce"}).err.find("No update on list.txt"),
            std::string::npos);
  // Without the option the page is made whatever the times are.
  SetMtime(dir_.File("3.dat"), 1700000000);
  EXPECT_EQ(Run({"3.dat"}).err.find("No update"), std::string::npos);
  EXPECT_NE(Mtime(dir_.File("3.dat")).tv_sec, 1700000000);
}

TEST_F(QuilldexRun, OptionWordsCountWholeInParametersTwoAndThree) {
  // The list stays older than 3.dat in all cases, so only a recognised noforce decides whether the
  // run skips.
  SetMtime(dir_.File("list.txt"), 1500000000);
  const struct {
    std::vector<std::string> args;
    bool skips;
  } kCases[] = {
      {{"3.dat", "NOFORCE"}, true},
      {{"3.dat", "sql", "noforce"}, true},
      {{"3.dat", "noforce", "sql"}, true},
      {{"3.dat", "junk", "noforce"}, true},
      {{"3.dat", "-noforce"}, false},
      {{"3.dat", "noforcex"}, false},
      {{"3.dat", "sql", "sql", "noforce"}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // A completed run stamps 3.dat with the current time, so the time is set back for each case.
    SetMtime(dir_.File("3.dat"), 1600000000);
    const testsupport::RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err.find("No update on") != std::string::npos, c.skips);
    if (!c.skips) testsupport::ExpectValidPage(dir_.File("3.htm"));
  }
}

TEST_F(QuilldexRun, ParameterOneKeepsItsDirectoryAndCase) {
  fs::create_directory(dir_.File("Areas"));
  fs::rename(dir_.File("3.dat"), dir_.File("Areas/Three.DAT"));
  SetMtime(dir_.File("Areas/Three.DAT"), 1500000000);
  // The C++ escape passes one backslash, which the program must take as a directory separator. The
  // list is still read from, and the page written to, the working directory, not Areas.
  EXPECT_EQ(Run({"Areas\\Three.DAT"}).exit_code, 0);
  testsupport::ExpectValidPage(dir_.File("3.htm"));
  EXPECT_NE(Mtime(dir_.File("Areas/Three.DAT")).tv_sec, 1500000000);
  // Another letter case finds the same file, as on DOS, and stamps it.
  SetMtime(dir_.File("Areas/Three.DAT"), 1500000000);
  EXPECT_EQ(Run({"areas/three.dat"}).exit_code, 0);
  EXPECT_NE(Mtime(dir_.File("Areas/Three.DAT")).tv_sec, 1500000000);
  // On a file system that tells letter case apart, this shows that no second directory was made
  // under the lower-case name.
  EXPECT_FALSE(fs::exists(dir_.File("areas")));
}

}  // namespace
