// The publisher at board scale: no area run costs in proportion to the
// board. The calls of the publisher and of every program it starts are
// traced with strace.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

// How often the publisher (its threads together) and each program it
// started opened `folder` to list it. The first traced id is the
// publisher's; any other that calls execve is a program's process, and
// every other one a thread of the publisher.
struct FolderListings {
  int publisher = 0;
  std::map<long, int> by_program;
};

FolderListings ListingsOf(const std::string& trace, const std::string& folder) {
  long publisher = -1;
  std::set<long> programs;
  std::map<long, int> by_id;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const long id = std::stol(line);
    if (publisher < 0) publisher = id;
    if (id != publisher && line.find(" execve(") != std::string::npos) {
      programs.insert(id);
    }
    // openat(..., O_DIRECTORY) = 4</path/of/the/folder>
    const std::string opened = "O_DIRECTORY) = ";
    const std::size_t at = line.find(opened);
    if (at == std::string::npos) continue;
    const std::size_t name = line.find('<', at);
    if (name != std::string::npos &&
        line.compare(name + 1, folder.size() + 1, folder + ">") == 0) {
      ++by_id[id];
    }
  }
  FolderListings listings;
  for (const auto& [id, count] : by_id) {
    if (programs.contains(id)) {
      listings.by_program[id] = count;
    } else {
      listings.publisher += count;
    }
  }
  return listings;
}

TEST(BoardScale, NoAreaRunListsTheWorkFolder) {
  if (testsupport::ProgramsAreWindows())
    GTEST_SKIP() << "strace traces Linux calls";
  const std::string strace = testsupport::FindInPath("strace");
  ASSERT_FALSE(strace.empty()) << "strace is missing: apt-get install strace";
  testsupport::TempDir dir;
  const std::string work = std::filesystem::canonical(dir.path()).string();
  testsupport::MakeBigBoard(work, 40);
  const std::string trace = dir.File("calls.txt");
  // LeakSanitizer cannot run under a tracer: in a sanitizer build the traced
  // programs leave the leak checks to the other tests.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_checks =
      "ASAN_OPTIONS=" +
      (sanitizer != nullptr && *sanitizer != '\0' ? std::string(sanitizer) + ":"
                                                  : std::string()) +
      "detect_leaks=0";
  // sql too: its runs used to have folders of their own alone.
  for (const char* sql : {"", "sql"}) {
    SCOPED_TRACE(sql);
    std::vector<std::string> args = {"-f",
                                     "-y",
                                     "-e",
                                     "trace=openat,execve",
                                     "-E",
                                     no_leak_checks,
                                     "-o",
                                     trace,
                                     PUBLISHER_BIN,
                                     "-b",
                                     testsupport::BuildDir(),
                                     "-j",
                                     "4",
                                     "board.cfg"};
    if (*sql != '\0') args.emplace_back(sql);
    const testsupport::RunResult run =
        testsupport::RunProgram(strace, args, work);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    ASSERT_TRUE(run.out.find("40 areas: 40 made") != std::string::npos)
        << run.out;
    const FolderListings listings =
        ListingsOf(testsupport::ReadFile(trace), work);
    for (const auto& [pid, count] : listings.by_program) {
      ADD_FAILURE() << "process " << pid << " listed the work folder " << count
                    << " times";
    }
    // The publisher itself lists it a few times per publish, never per area.
    EXPECT_LE(listings.publisher, 5);
    EXPECT_GE(listings.publisher, 1);
  }
}

}  // namespace
