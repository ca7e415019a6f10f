// quilldex with "sql" on an entry with a very long run of continuation lines:
// its one statement is megabytes long. It is written out while it grows, so
// the run's memory stays flat, and pcboard.sql still ends at its last whole
// statement when the run fails while that statement is being written.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/page_area.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::Continuation;
using testsupport::Entry;

// Continuation lines of 200 characters each: about 8 MB of one statement.
constexpr int kLongRun = 40000;
const char* const kEarlier = "-- statements of an earlier run\r\n";

std::string Text(int i) {
  return std::string(200, static_cast<char>('a' + i % 26));
}

enum class Listing {
  kLongStatement,    // three entries of one line, then one entry with
                     // kLongRun continuation lines
  kShortStatements,  // as many lines of the same length, each an entry
};

// Writes the area into `dir`, the listing line by line: the test process
// stays small, since a run it starts begins with the test's resident size.
void MakeArea(const testsupport::TempDir& dir, Listing listing) {
  testsupport::WriteFile(dir.File("1.dat"),
                         testsupport::AreaFile{.listing = "files.lst"}.Bytes());
  testsupport::WriteFile(dir.File("quilldex.cfg"),
                         testsupport::CrLfLines({"0", "<body>"}));
  testsupport::WriteFile(dir.File("include.cfg"), "");
  testsupport::WriteFile(dir.File("pcboard.sql"), kEarlier);
  std::ofstream out(dir.File("files.lst"), std::ios::binary);
  if (listing == Listing::kLongStatement) {
    out << Entry("A.ZIP", "1", "01-01-93", "first") << "\r\n"
        << Entry("B.ZIP", "2", "01-02-93", "second") << "\r\n"
        << Entry("C.ZIP", "3", "01-03-93", "third") << "\r\n"
        << Entry("LONG.ZIP", "4", "01-04-93", "the long one") << "\r\n";
    for (int i = 0; i < kLongRun; ++i) out << Continuation(Text(i)) << "\r\n";
    return;
  }
  for (int i = 0; i < kLongRun + 4; ++i) {
    out << Entry("F" + std::to_string(i) + ".ZIP", "1", "01-01-93",
                 Text(i).substr(0, 198))
        << "\r\n";
  }
}

// Runs "quilldex 1.dat sql" in `dir` as RunProgram does (under
// $E2E_WRAPPER when set) and gives the peak resident size of the run in KB,
// or -1 when it did not end with 0.
long PeakKbOfSqlRun(const std::string& dir) {
  // The child's peak counts what it shares with this process until exec.
  malloc_trim(0);
  std::vector<std::string> command = testsupport::ProgramCommand(QUILLDEX_BIN);
  command.push_back("1.dat");
  command.push_back("sql");
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

constexpr const char* kPosixProgramsOnly =
    "the run's peak memory and the fault injector are those of a POSIX "
    "program";

TEST(LongSqlStatement, KeepsTheRunsMemoryFlat) {
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << kPosixProgramsOnly;
  testsupport::TempDir long_dir, short_dir;
  MakeArea(long_dir, Listing::kLongStatement);
  MakeArea(short_dir, Listing::kShortStatements);
  const long short_kb = PeakKbOfSqlRun(short_dir.path());
  const long long_kb = PeakKbOfSqlRun(long_dir.path());
  ASSERT_GT(short_kb, 0);
  ASSERT_GT(long_kb, 0);

  const std::size_t statement_kb = [&] {
    const std::string sql = testsupport::ReadFile(long_dir.File("pcboard.sql"));
    return (sql.size() - sql.find("LONG.ZIP")) / 1024;
  }();
  ASSERT_GT(statement_kb, 7000u);
  // Held whole, the statement alone would take its size and more.
  EXPECT_LT(long_kb, short_kb + static_cast<long>(statement_kb / 4))
      << "a statement of " << statement_kb << " KB";
}

TEST(LongSqlStatement, AFailureWhileItIsWrittenLeavesWholeStatements) {
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << kPosixProgramsOnly;
  testsupport::TempDir reference;
  MakeArea(reference, Listing::kLongStatement);
  const testsupport::RunResult whole =
      testsupport::RunProgram(QUILLDEX_BIN, {"1.dat", "sql"}, reference.path(),
                              testsupport::InjectorRun());
  ASSERT_EQ(whole.exit_code, 0) << whole.out << whole.err;
  const std::string complete =
      testsupport::ReadFile(reference.File("pcboard.sql"));

  // The first write of pcboard.sql holds the three short statements and the
  // front of the long one; later writes go on with the long one.
  const struct {
    int nth;
    const char* mode;
    int err;
  } kFaults[] = {
      {1, "fail", ENOSPC},   {3, "fail", ENOSPC},  {3, "fail", EIO},
      {2, "shortfail", EIO}, {40, "fail", ENOSPC}, {2, "full", ENOSPC},
  };
  for (const auto& f : kFaults) {
    SCOPED_TRACE(std::string(f.mode) + " at write " + std::to_string(f.nth));
    testsupport::TempDir dir;
    MakeArea(dir, Listing::kLongStatement);
    testsupport::RunOptions options = testsupport::InjectorRun();
    options.fault = {"write", "pcboard.sql", f.nth, f.err, f.mode};
    const testsupport::RunResult run = testsupport::RunProgram(
        QUILLDEX_BIN, {"1.dat", "sql"}, dir.path(), options);
    EXPECT_EQ(run.exit_code, 217) << run.out << run.err;

    const std::string sql = testsupport::ReadFile(dir.File("pcboard.sql"));
    // A front of the complete file that ends where a statement ends (or
    // where the earlier run's did), without the long statement.
    EXPECT_EQ(complete.compare(0, sql.size(), sql), 0);
    EXPECT_GE(sql.size(), std::string(kEarlier).size());
    EXPECT_LT(sql.size(), complete.find("'LONG.ZIP'"));
    EXPECT_EQ(sql.substr(sql.size() - 2), "\r\n");
  }
}

}  // namespace
