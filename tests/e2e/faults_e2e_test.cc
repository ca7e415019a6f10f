// Failing file operations injected from outside the built programs: full
// disks, read-only files, directories and vanished names where files should
// be, a missing directory, too many open files and an area description file
// removed in the middle of a run. Each run must end with its own report and
// exit code, and every file written before the failure must stay as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "pagegen/pageframe.h"
#include "tests/support/area_file.h"
#include "tests/support/failure_report.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Entry;
using textfile::Dialect;

const char kEarlierLog[] = "20010101 - earlier line\r\n";
const char kEarlierSql[] =
    "INSERT INTO `pcboard` VALUES ('0','OLD.ZIP','9','09-09-99','old<br>');"
    "\r\n";
const char kBackLinkLine[] =
    "<br><p>Go back to <a href=\"index.htm\">Back</a></p>\r\n";
const char kPageEnd[] = "</body>\r\n</html>\r\n";
// The area description file's time before the run: a run that ended early
// must leave it so, for the next "noforce" run to try again.
constexpr std::time_t kAreaTime = 1000000000;

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() &&
         text.substr(text.size() - tail.size()) == tail;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ignored;
  return fs::is_regular_file(fs::symlink_status(path, ignored));
}

void MakeReadOnly(const std::string& path) {
  ASSERT_EQ(chmod(path.c_str(), 0444), 0) << path;
}

void MakeDirectoryInPlaceOf(const std::string& path) {
  fs::remove(path);
  fs::create_directory(path);
}

void MakeDanglingSymlink(const std::string& path) {
  fs::remove(path);
  fs::create_symlink("gone/away.txt", path);
}

// Why a case holds on POSIX systems only: the Windows programs under Wine
// (tests/wine-e2e) skip it.
constexpr const char* kFullDiskOnlyHere =
    "a full disk is /dev/full here, which Wine does not give a Windows "
    "program as a file that fills up";
constexpr const char* kVanishedOnlyHere =
    "a dangling symbolic link stands for a file that vanished after the "
    "existence test; a Windows program under Wine sees no entry there at all";

// ------------------------------------------------------------ page generator

// What a failing run left of the page (1.htm unless line 5 says otherwise).
enum class PageLeft {
  kNone,          // no page file at all
  kAsBefore,      // the old page, unchanged
  kUpToBackLink,  // both rows and the back link, then the run ended
  kComplete,      // the whole page: the failure came after it
  kNotAFile,      // something else stands there; nothing to compare
};

// What a failing run left of pcboard.sql.
enum class SqlLeft {
  kAsBefore,          // the earlier statement alone
  kEarlierThenThese,  // the earlier statement, then this run's two
  kNotAFile,
};

// A complete area: two entries, a footer include of one line, a run log and
// pcboard.sql that each hold one line from an earlier run.
class PageFault : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteArea("list.txt", "1.htm");
    testsupport::WriteFile(
        dir_.File("list.txt"),
        testsupport::CrLfLines({Entry("A.ZIP", "1", "01-01-01", "alpha"),
                                Entry("B.ZIP", "22", "02-02-02", "beta")}));
    testsupport::WriteFile(dir_.File("quilldex.cfg"), "0\r\n<body>\r\n");
    testsupport::WriteFile(dir_.File("include.cfg"), "<p>foot</p>\r\n");
    testsupport::WriteFile(dir_.File("error.txt"), kEarlierLog);
    testsupport::WriteFile(dir_.File("pcboard.sql"), kEarlierSql);
  }
  void TearDown() override {
    // A read-only or odd entry must not keep the directory from going.
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (!fs::is_symlink(entry.symlink_status())) {
        chmod(entry.path().c_str(), 0755);
      }
    }
  }

  void WriteArea(std::string_view list_path, std::string_view page_name) {
    page_name_ = page_name;
    testsupport::WriteFile(
        dir_.File("1.dat"),
        testsupport::AreaFile{.listing = std::string(list_path),
                              .page = std::string(page_name)}
            .Bytes());
    testsupport::SetMtime(dir_.File("1.dat"), kAreaTime);
  }

  testsupport::RunResult Run(const std::vector<std::string>& args = {"1.dat",
                                                                     "sql"}) {
    return testsupport::RunProgram(QUILLDEX_BIN, args, dir_.path());
  }

  // The statements of the two entries, with the area name of the page name.
  std::string ThisRunsStatements() const {
    const std::string area = page_name_.substr(0, page_name_.find('.'));
    return "INSERT INTO `pcboard` VALUES ('" + area +
           "','A.ZIP','1','01-01-01','alpha<br>');\r\n"
           "INSERT INTO `pcboard` VALUES ('" +
           area + "','B.ZIP','22','02-02-02','beta<br>');\r\n";
  }

  // A run that ended with the input/output failure report for `message`
  // right after `console` (the banner and any console lines), with no
  // run-log line and the area description file not stamped.
  void ExpectIoFailure(const testsupport::RunResult& result,
                       std::string_view message, const std::string& console) {
    EXPECT_EQ(result.exit_code, 217);
    EXPECT_TRUE(
        testsupport::IsIoReport(result.out, Dialect::kPageGen, message));
    EXPECT_TRUE(testsupport::IsConsoleThenFailureLine(result.err, console,
                                                      Dialect::kPageGen));
    EXPECT_EQ(testsupport::ReadFile(dir_.File("error.txt")), kEarlierLog);
    if (IsRegularFile(dir_.File("1.dat"))) {
      EXPECT_EQ(testsupport::Mtime(dir_.File("1.dat")), kAreaTime);
    }
  }
  void ExpectIoFailure(const testsupport::RunResult& result,
                       std::string_view message) {
    ExpectIoFailure(result, message, testsupport::Banner(Dialect::kPageGen));
  }

  void ExpectPage(PageLeft left, const std::string& old_page = "") {
    const std::string path = dir_.File("1.htm");
    switch (left) {
      case PageLeft::kNone:
        EXPECT_FALSE(testsupport::FileExists(path));
        return;
      case PageLeft::kAsBefore:
        EXPECT_EQ(testsupport::ReadFile(path), old_page);
        return;
      case PageLeft::kNotAFile:
        return;
      case PageLeft::kUpToBackLink:
      case PageLeft::kComplete:
        break;
    }
    const std::string page = testsupport::ReadFile(path);
    EXPECT_NE(page.find("<pre>alpha\r\n</pre></td></tr>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<pre>beta\r\n</pre></td></tr>"), std::string::npos)
        << page;
    if (left == PageLeft::kUpToBackLink) {
      EXPECT_TRUE(EndsWith(page, kBackLinkLine)) << page;
    } else {
      EXPECT_TRUE(EndsWith(
          page, std::string(kBackLinkLine) + "<p>foot</p>\r\n" +
                    testsupport::CrLfLines({pagegen::CreatedByLine()}) +
                    kPageEnd))
          << page;
    }
  }

  void ExpectSql(SqlLeft left) {
    const std::string path = dir_.File("pcboard.sql");
    if (left == SqlLeft::kNotAFile) return;
    EXPECT_EQ(testsupport::ReadFile(path),
              left == SqlLeft::kAsBefore ? std::string(kEarlierSql)
                                         : kEarlierSql + ThisRunsStatements());
  }

  testsupport::TempDir dir_;
  std::string page_name_;
};

TEST_F(PageFault, OutputThatCannotBeWrittenEndsTheRunAndKeepsEarlierFiles) {
  const std::string old_page = "<p>old page</p>\r\n";
  const struct {
    const char* what;
    const char* page_name;  // line 5 of 1.dat
    void (*inject)(const testsupport::TempDir& dir,
                   const std::string& old_page);
    const char* message;
    PageLeft page;
    SqlLeft sql;
    const char* posix_only = nullptr;  // why Windows cannot hold the case
  } kCases[] = {
      // The page fails when it is closed, after the rows went into the SQL
      // output: those statements are kept with the earlier one.
      {"page on a full disk", "/dev/full", nullptr, "Disk Full",
       PageLeft::kNone, SqlLeft::kEarlierThenThese, kFullDiskOnlyHere},
      {"read-only page", "1.htm",
       [](const testsupport::TempDir& dir, const std::string& old) {
         testsupport::WriteFile(dir.File("1.htm"), old);
         MakeReadOnly(dir.File("1.htm"));
       },
       "Access denied", PageLeft::kAsBefore, SqlLeft::kAsBefore},
      {"page name of a directory", "1.htm",
       [](const testsupport::TempDir& dir, const std::string&) {
         fs::create_directory(dir.File("1.htm"));
       },
       "Access denied", PageLeft::kNotAFile, SqlLeft::kAsBefore},
      {"page in a missing directory", "nodir/1.htm", nullptr,
       "Invalid filename", PageLeft::kNone, SqlLeft::kAsBefore},
      {"page in a directory that is a file", "list.txt/1.htm", nullptr,
       "Invalid filename", PageLeft::kNone, SqlLeft::kAsBefore},
      {"pcboard.sql on a full disk", "1.htm",
       [](const testsupport::TempDir& dir, const std::string&) {
         fs::remove(dir.File("pcboard.sql"));
         fs::create_symlink("/dev/full", dir.File("pcboard.sql"));
       },
       "Disk Full", PageLeft::kComplete, SqlLeft::kNotAFile, kFullDiskOnlyHere},
      {"read-only pcboard.sql", "1.htm",
       [](const testsupport::TempDir& dir, const std::string&) {
         MakeReadOnly(dir.File("pcboard.sql"));
       },
       "Access denied", PageLeft::kNone, SqlLeft::kAsBefore},
      {"pcboard.sql is a directory", "1.htm",
       [](const testsupport::TempDir& dir, const std::string&) {
         MakeDirectoryInPlaceOf(dir.File("pcboard.sql"));
       },
       "Access denied", PageLeft::kNone, SqlLeft::kNotAFile},
      // Appending never creates: a name that is there but leads nowhere is
      // not replaced by a new file.
      {"pcboard.sql is a dangling symlink", "1.htm",
       [](const testsupport::TempDir& dir, const std::string&) {
         MakeDanglingSymlink(dir.File("pcboard.sql"));
       },
       "File not found", PageLeft::kNone, SqlLeft::kNotAFile,
       kVanishedOnlyHere},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (testsupport::SkipCaseOnWindows(c.what, c.posix_only)) continue;
    TearDown();
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    SetUp();
    WriteArea("list.txt", c.page_name);
    if (c.inject) c.inject(dir_, old_page);
    ExpectIoFailure(Run(), c.message);
    ExpectPage(c.page, old_page);
    ExpectSql(c.sql);
    EXPECT_FALSE(testsupport::FileExists(dir_.File("nodir")));
  }
  // The last case: the dangling symlink was not replaced by a new file.
  if (!testsupport::ProgramsAreWindows()) {
    EXPECT_TRUE(fs::is_symlink(dir_.File("pcboard.sql")));
    EXPECT_FALSE(fs::exists(dir_.File("pcboard.sql")));
  }
}

TEST_F(PageFault, InputThatPassesTheExistenceTestButCannotBeOpened) {
  struct Case {
    std::string what;
    std::function<void(const testsupport::TempDir& dir)> inject;
    std::vector<std::string> args;
    const char* message;
    PageLeft page;
    SqlLeft sql;
    const char* posix_only = nullptr;  // why Windows cannot hold the case
  };
  // Each input of the run, and what a run that cannot open it leaves.
  const struct {
    const char* what;
    const char* file;
    PageLeft page;
    SqlLeft sql;
  } kInputs[] = {
      {"area description file", "1.dat", PageLeft::kNone, SqlLeft::kAsBefore},
      {"file list", "list.txt", PageLeft::kNone, SqlLeft::kAsBefore},
      {"page template", "quilldex.cfg", PageLeft::kNone, SqlLeft::kAsBefore},
      {"footer include", "include.cfg", PageLeft::kUpToBackLink,
       SqlLeft::kEarlierThenThese},
  };
  // A dangling symlink is an entry, so it passes the existence test, and
  // then the name leads to nothing: a file that vanished after the test.
  const struct {
    const char* what;
    void (*make)(const std::string& path);
    const char* message;
    const char* posix_only;
  } kFaults[] = {
      {"is a directory", MakeDirectoryInPlaceOf, "Access denied", nullptr},
      {"vanished", MakeDanglingSymlink, "File not found", kVanishedOnlyHere},
  };
  std::vector<Case> cases;
  for (const auto& fault : kFaults) {
    for (const auto& input : kInputs) {
      cases.push_back(
          {std::string(input.what) + " " + fault.what,
           [make = fault.make, file = input.file](
               const testsupport::TempDir& dir) { make(dir.File(file)); },
           {"1.dat", "sql"},
           fault.message,
           input.page,
           input.sql,
           fault.posix_only});
    }
  }
  const Case kWildcards[] = {
      // A wildcard name passes the existence test when anything matches it,
      // and is then opened as it stands.
      {"area description file named *.dat",
       nullptr,
       {"*.dat", "sql"},
       "File not found",
       PageLeft::kNone,
       SqlLeft::kAsBefore},
      {"file list named ?.lst",
       [](const testsupport::TempDir& dir) {
         testsupport::WriteFile(
             dir.File("1.dat"),
             testsupport::AreaFile{.listing = "?.lst"}.Bytes());
         testsupport::SetMtime(dir.File("1.dat"), kAreaTime);
         testsupport::WriteFile(dir.File("a.lst"), "A.ZIP  1  01-01-01  a\r\n");
       },
       {"1.dat", "sql"},
       "File not found",
       PageLeft::kNone,
       SqlLeft::kAsBefore},
  };
  cases.insert(cases.end(), std::begin(kWildcards), std::end(kWildcards));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (testsupport::SkipCaseOnWindows(c.what, c.posix_only)) continue;
    TearDown();
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    SetUp();
    if (c.inject) c.inject(dir_);
    ExpectIoFailure(Run(c.args), c.message);
    ExpectPage(c.page);
    ExpectSql(c.sql);
  }
}

// A run log that a failure report cannot write, for both programs.
struct RunLogFault {
  const char* what;
  void (*inject)(const std::string& log);
  const char* message;
  const char* log_left;              // nullptr: no file stands there
  const char* posix_only = nullptr;  // why Windows cannot hold the case
};
const RunLogFault kRunLogFaults[] = {
    {"run log is a directory", MakeDirectoryInPlaceOf, "Access denied",
     nullptr},
    {"read-only run log", [](const std::string& log) { MakeReadOnly(log); },
     "Access denied", kEarlierLog},
    {"run log on a full disk",
     [](const std::string& log) {
       fs::remove(log);
       fs::create_symlink("/dev/full", log);
     },
     "Disk Full", nullptr, kFullDiskOnlyHere},
};

TEST_F(PageFault, RunLogThatCannotBeWrittenEndsWithTheIoReport) {
  // The footer include is missing, so the run ends with a failure report;
  // its run-log line cannot be written.
  for (const RunLogFault& c : kRunLogFaults) {
    SCOPED_TRACE(c.what);
    if (testsupport::SkipCaseOnWindows(c.what, c.posix_only)) continue;
    TearDown();
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    SetUp();
    fs::remove(dir_.File("include.cfg"));
    c.inject(dir_.File("error.txt"));
    const testsupport::RunResult result = Run();
    EXPECT_EQ(result.exit_code, 217);
    EXPECT_TRUE(
        testsupport::IsIoReport(result.out, Dialect::kPageGen, c.message));
    EXPECT_TRUE(testsupport::IsConsoleThenFailureLine(
        result.err,
        testsupport::Banner(Dialect::kPageGen) +
            "include.cfg doesnt exist, get it from QUILLDEX.ZIP\n",
        Dialect::kPageGen));
    if (c.log_left != nullptr) {
      EXPECT_EQ(testsupport::ReadFile(dir_.File("error.txt")), c.log_left);
    } else {
      EXPECT_FALSE(IsRegularFile(dir_.File("error.txt")));
    }
    EXPECT_EQ(testsupport::Mtime(dir_.File("1.dat")), kAreaTime);
    ExpectPage(PageLeft::kUpToBackLink);
    ExpectSql(SqlLeft::kEarlierThenThese);
  }
}

// Runs `binary` with `args` under a limit of `limit` open files. The shell
// first closes every descriptor above standard error that it was given, so
// that only the program's own files count against the limit.
testsupport::RunResult RunWithOpenFileLimit(
    const std::string& binary, const std::vector<std::string>& args,
    const std::string& cwd, int limit) {
  std::vector<std::string> shell_args = {
      "-c",
      "exec 3<&- 4<&- 5<&- 6<&- 7<&- 8<&- 9<&-; ulimit -n " +
          std::to_string(limit) + " && exec \"$0\" \"$@\"",
      binary};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  return testsupport::RunProgram("/bin/sh", shell_args, cwd);
}

constexpr int kHighestLimitTried = 32;

// The open-file limit of the shell is that of the whole Wine process, which
// needs more files than the program it runs.
constexpr const char* kOpenFileLimitOnlyHere =
    "ulimit -n limits the Wine process, not the open files of the Windows "
    "program";

TEST_F(PageFault, TooManyOpenFilesEndsWithItsReportAtEveryLimitTooLow) {
  // The run holds the file list, the template, pcboard.sql and the page
  // open together; below the limit it needs, some open fails. Every limit
  // up to that one is tried, so that each open that can fail fails once.
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << kOpenFileLimitOnlyHere;
  int failed_runs = 0;
  int limit = 3;
  for (; limit <= kHighestLimitTried; ++limit) {
    SCOPED_TRACE("open file limit " + std::to_string(limit));
    TearDown();
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    SetUp();
    const testsupport::RunResult result = RunWithOpenFileLimit(
        QUILLDEX_BIN, {"1.dat", "sql"}, dir_.path(), limit);
    if (result.err.rfind(testsupport::Banner(Dialect::kPageGen), 0) != 0) {
      continue;  // the limit is too low for the program to start at all
    }
    if (result.exit_code == 0) break;
    ++failed_runs;
    ExpectIoFailure(result, "Too many open files");
    // pcboard.sql is opened before the page is made: whatever failed, the
    // earlier statement is kept and no statement was half written.
    ExpectSql(SqlLeft::kAsBefore);
    ExpectPage(PageLeft::kNone);
  }
  ASSERT_LE(limit, kHighestLimitTried) << "no run was complete";
  EXPECT_GE(failed_runs, 3);  // the template, pcboard.sql and the page
  ExpectPage(PageLeft::kComplete);
  ExpectSql(SqlLeft::kEarlierThenThese);
}

// Waits (at most ten seconds) until a reader opens the FIFO at `path`, then
// calls `on_open`, writes `bytes` into it and closes it. Sets `opened` when a
// reader came.
void FeedFifoWhenOpened(const std::string& path, std::string bytes,
                        void (*on_open)(const std::string& dir),
                        const std::string& dir, std::atomic<bool>* opened) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int fd = -1;
  while (std::chrono::steady_clock::now() < deadline) {
    // Without a reader a non-blocking open for writing fails with ENXIO.
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (fd < 0) return;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  opened->store(true);
  on_open(dir);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  close(fd);
}

TEST_F(PageFault, AreaDescriptionFileRemovedBeforeTheStampEndsWithItsReport) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the run is held in its open of a FIFO, which Windows "
                    "has not";
  }
  // The footer include is a FIFO: the run waits in its open until the test
  // opens the other end, long after the area description file was read.
  // Then the test removes that file and lets the run go on to the stamp.
  fs::remove(dir_.File("include.cfg"));
  ASSERT_EQ(mkfifo(dir_.File("include.cfg").c_str(), 0644), 0);
  std::atomic<bool> opened{false};
  std::thread feeder(
      FeedFifoWhenOpened, dir_.File("include.cfg"), "<p>foot</p>\r\n",
      +[](const std::string& dir) { fs::remove(dir + "/1.dat"); }, dir_.path(),
      &opened);
  const testsupport::RunResult result = Run();
  feeder.join();
  ASSERT_TRUE(opened.load()) << result.out << result.err;
  ExpectIoFailure(result, "File not found");
  EXPECT_FALSE(testsupport::FileExists(dir_.File("1.dat")));
  // The page and pcboard.sql were closed before the stamp: both complete.
  ExpectPage(PageLeft::kComplete);
  ExpectSql(SqlLeft::kEarlierThenThese);
}

// ------------------------------------------------------------ area generator

const char kConfig[] =
    "DIR.LST\r\nNOBACK\r\n0\r\n/files/\r\nBack\r\nindex.htm\r\n2\r\n";

using testsupport::DirListRecord;

std::string AreaFile(int n) {
  const std::string number = std::to_string(n);
  return testsupport::AreaFile{.listing = "DIR" + number,
                               .title = "Area " + number,
                               .page = number + ".htm",
                               .download_prefix = "/files/",
                               .header_lines = "2"}
      .Bytes();
}

// A board of three areas, a run log with one earlier line.
class AreaFault : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteFile(dir_.File("board.cfg"), kConfig);
    testsupport::WriteFile(dir_.File("DIR.LST"),
                           DirListRecord("DIR1", "Area 1") +
                               DirListRecord("DIR2", "Area 2") +
                               DirListRecord("DIR3", "Area 3"));
    testsupport::WriteFile(dir_.File("error.txt"), kEarlierLog);
  }
  void TearDown() override {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (!fs::is_symlink(entry.symlink_status())) {
        chmod(entry.path().c_str(), 0755);
      }
    }
  }
  void Reset() {
    TearDown();
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    SetUp();
  }
  testsupport::RunResult Run(const std::vector<std::string>& args = {
                                 "board.cfg"}) {
    return testsupport::RunProgram(CORVINE_BIN, args, dir_.path());
  }
  void ExpectIoFailure(const testsupport::RunResult& result,
                       std::string_view message) {
    EXPECT_EQ(result.exit_code, 217);
    EXPECT_TRUE(
        testsupport::IsIoReport(result.out, Dialect::kAreaGen, message));
    EXPECT_TRUE(testsupport::IsConsoleThenFailureLine(
        result.err, testsupport::Banner(Dialect::kAreaGen), Dialect::kAreaGen));
    EXPECT_EQ(testsupport::ReadFile(dir_.File("error.txt")), kEarlierLog);
  }
  testsupport::TempDir dir_;
};

TEST_F(AreaFault, AreaFileThatCannotBeWrittenKeepsTheFilesBeforeIt) {
  const std::string old_area = "kept\r\n";
  const struct {
    const char* what;
    void (*inject)(const std::string& path, const std::string& old);
    const char* message;
    bool kept;                         // 2.dat still holds the old text
    const char* posix_only = nullptr;  // why Windows cannot hold the case
  } kCases[] = {
      {"read-only 2.dat",
       [](const std::string& path, const std::string& old) {
         testsupport::WriteFile(path, old);
         MakeReadOnly(path);
       },
       "Access denied", true},
      // No write bit for anybody: refused to root as well.
      {"2.dat without any permission",
       [](const std::string& path, const std::string& old) {
         testsupport::WriteFile(path, old);
         ASSERT_EQ(chmod(path.c_str(), 0), 0);
       },
       "Access denied", true},
      {"2.dat is a directory",
       [](const std::string& path, const std::string&) {
         fs::create_directory(path);
       },
       "Access denied", false},
      {"2.dat on a full disk",
       [](const std::string& path, const std::string&) {
         fs::create_symlink("/dev/full", path);
       },
       "Disk Full", false, kFullDiskOnlyHere},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (testsupport::SkipCaseOnWindows(c.what, c.posix_only)) continue;
    Reset();
    c.inject(dir_.File("2.dat"), old_area);
    ExpectIoFailure(Run(), c.message);
    EXPECT_EQ(testsupport::ReadFile(dir_.File("1.dat")), AreaFile(1));
    if (c.kept) {
      chmod(dir_.File("2.dat").c_str(), 0644);
      EXPECT_EQ(testsupport::ReadFile(dir_.File("2.dat")), old_area);
    }
    EXPECT_FALSE(testsupport::FileExists(dir_.File("3.dat")));
  }
}

TEST_F(AreaFault, InputThatPassesTheExistenceTestButCannotBeOpened) {
  // A directory in place of either input: CorvineRun's
  // InputsThatCannotBeOpenedEndWithAccessDenied.
  const struct {
    const char* what;
    void (*inject)(const testsupport::TempDir& dir);
    std::vector<std::string> args;
    const char* posix_only = nullptr;  // why Windows cannot hold the case
  } kCases[] = {
      {"configuration file vanished",
       [](const testsupport::TempDir& dir) {
         MakeDanglingSymlink(dir.File("board.cfg"));
       },
       {"board.cfg"},
       kVanishedOnlyHere},
      {"directory list vanished",
       [](const testsupport::TempDir& dir) {
         MakeDanglingSymlink(dir.File("DIR.LST"));
       },
       {"board.cfg"},
       kVanishedOnlyHere},
      {"configuration file named *.cfg", nullptr, {"*.cfg"}},
      {"directory list named DIR.*",
       [](const testsupport::TempDir& dir) {
         std::string config = kConfig;
         config.replace(0, 7, "DIR.*");
         testsupport::WriteFile(dir.File("board.cfg"), config);
       },
       {"board.cfg"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (testsupport::SkipCaseOnWindows(c.what, c.posix_only)) continue;
    Reset();
    if (c.inject) c.inject(dir_);
    ExpectIoFailure(Run(c.args), "File not found");
    EXPECT_FALSE(testsupport::FileExists(dir_.File("1.dat")));
  }
}

TEST_F(AreaFault, RunLogThatCannotBeWrittenEndsWithTheIoReport) {
  for (const RunLogFault& c : kRunLogFaults) {
    SCOPED_TRACE(c.what);
    if (testsupport::SkipCaseOnWindows(c.what, c.posix_only)) continue;
    Reset();
    c.inject(dir_.File("error.txt"));
    const testsupport::RunResult result = Run({});
    EXPECT_EQ(result.exit_code, 217);
    EXPECT_TRUE(
        testsupport::IsIoReport(result.out, Dialect::kAreaGen, c.message));
    EXPECT_TRUE(testsupport::IsConsoleThenFailureLine(
        result.err,
        testsupport::Banner(Dialect::kAreaGen) +
            "No parameter on command line, need a CFG file\n",
        Dialect::kAreaGen));
    if (c.log_left != nullptr) {
      EXPECT_EQ(testsupport::ReadFile(dir_.File("error.txt")), c.log_left);
    } else {
      EXPECT_FALSE(IsRegularFile(dir_.File("error.txt")));
    }
  }
}

TEST_F(AreaFault, TooManyOpenFilesEndsWithItsReportAtEveryLimitTooLow) {
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << kOpenFileLimitOnlyHere;
  // The run holds the directory list and one area file open together. An
  // area file from an earlier run must not be emptied by an open that fails.
  int failed_runs = 0;
  int limit = 3;
  for (; limit <= kHighestLimitTried; ++limit) {
    SCOPED_TRACE("open file limit " + std::to_string(limit));
    Reset();
    testsupport::WriteFile(dir_.File("1.dat"), "from an earlier run\r\n");
    const testsupport::RunResult result =
        RunWithOpenFileLimit(CORVINE_BIN, {"board.cfg"}, dir_.path(), limit);
    if (result.err.rfind(testsupport::Banner(Dialect::kAreaGen), 0) != 0)
      continue;
    if (result.exit_code == 0) break;
    ++failed_runs;
    ExpectIoFailure(result, "Too many open files");
    EXPECT_EQ(testsupport::ReadFile(dir_.File("1.dat")),
              "from an earlier run\r\n");
    EXPECT_FALSE(testsupport::FileExists(dir_.File("2.dat")));
  }
  ASSERT_LE(limit, kHighestLimitTried) << "no run was complete";
  EXPECT_GE(failed_runs, 1);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(testsupport::ReadFile(dir_.File(std::to_string(n) + ".dat")),
              AreaFile(n));
  }
}

}  // namespace
