// The areas corvine writes anew when DIR.LST has changed, and a publish
// stopped before it has put them live: by a kill between corvine and the
// areas, a full disk failing every area, or an area file that cannot be
// opened after corvine wrote it. corvine leaves every area file newer than
// its listing, so the update check alone would keep the old pages for good;
// the next publish with noforce makes each of those areas, and leaves the
// board (pages, pcboard.sql, area files) as a fault-free publish does.
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/example_board.h"
#include "tests/support/program_run.h"
#include "tests/support/publish_state.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::After;

std::vector<std::string> Command(bool noforce) {
  std::vector<std::string> words = {
      "-b", testsupport::BuildDir(), "-w", "../web", "-j", "4", "board.cfg",
      "sql"};
  if (noforce) words.push_back("noforce");
  return words;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct Stop {
  const char* what;
  const char* program;  // the one the fault is made in
  testsupport::Fault fault;
  bool noforce;   // the stopped publish had noforce
  int exit_code;  // of the stopped publish
  std::vector<int> made_again;
};

TEST(CorvineDue, AreasNotPutLiveAfterCorvineAreMadeByTheNextNoforcePublish) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the fault injector fails the C library calls of a "
                    "POSIX program";
  }
  testsupport::TempDir root;
  const testsupport::Expected expected = testsupport::PrepareBoard(
      PUBLISHER_BIN, root.path(), 0, testsupport::Since::kDirListChanged,
      Command(false));
  const Stop kStops[] = {
      {"killed as it starts the first quilldex",
       "quilldex-publish",
       {"spawn", "quilldex", 1, 0, "kill"},
       true,
       128 + SIGKILL,
       {1, 2, 3, 4, 5}},
      {"a full disk: each quilldex fails on its page",
       "quilldex",
       {"write", "*.htm", 1, ENOSPC, "full"},
       false,
       1,
       {1, 2, 3, 4, 5}},
      {"EIO opening 3.dat after corvine",
       "quilldex-publish",
       {"open", "3.dat", 2, EIO, "fail"},
       false,
       1,
       {3}},
  };
  for (const Stop& stop : kStops) {
    SCOPED_TRACE(stop.what);
    const std::string dir =
        root.File(stop.program + std::string("-") +
                  std::to_string(stop.fault.nth) + stop.fault.call);
    testsupport::CopyTree(root.File("template"), dir);
    testsupport::RunOptions options = testsupport::InjectorRun(stop.fault);
    options.fault_program = stop.program;
    const testsupport::RunResult run = testsupport::RunProgram(
        PUBLISHER_BIN, Command(stop.noforce), dir + "/board", options);
    ASSERT_EQ(run.exit_code, stop.exit_code) << run.out << run.err;
    ASSERT_TRUE(testsupport::WaitForProcessesIn(dir, 10));
    const testsupport::Published stopped = testsupport::TakePublished(dir);
    const bool killed = stop.exit_code == 128 + SIGKILL;
    EXPECT_EQ(testsupport::Check(
                  expected, stopped, killed ? After::kKill : After::kFault,
                  {run.exit_code, run.hung, run.out, run.err, stop.noforce}),
              "");
    EXPECT_TRUE(run.out.starts_with("corvine: 5 area files from DIR.LST\n"))
        << run.out;
    // The publish that ran corvine says so, as before.
    EXPECT_EQ(Has(run.out,
                  "noforce left out this time: the area files were just "
                  "written anew\n"),
              stop.noforce)
        << run.out;

    const testsupport::RunResult repair =
        testsupport::RunProgram(PUBLISHER_BIN, Command(true), dir + "/board");
    EXPECT_EQ(repair.exit_code, 0) << repair.out << repair.err;
    EXPECT_FALSE(Has(repair.out, "corvine:")) << repair.out;
    const std::size_t count = stop.made_again.size();
    EXPECT_TRUE(Has(repair.out, "noforce left out for " +
                                    std::to_string(count) +
                                    (count == 1 ? " area" : " areas") +
                                    " not made since corvine wrote the area "
                                    "files anew\n"))
        << repair.out;
    for (int n : stop.made_again) {
      const std::string area = std::to_string(n);
      EXPECT_TRUE(Has(repair.out, area + ".dat: " + area + ".htm made\n"))
          << repair.out;
    }
    EXPECT_TRUE(Has(repair.out, "5 areas: " + std::to_string(count) +
                                    " made, " + std::to_string(5 - count) +
                                    " without update, 0 failed\n"))
        << repair.out;
    EXPECT_EQ(testsupport::Check(
                  expected, testsupport::TakePublished(dir), After::kRepair,
                  {repair.exit_code, repair.hung, repair.out, repair.err, true,
                   false, testsupport::LiveSearchData(stopped)}),
              "");
  }
}

}  // namespace
