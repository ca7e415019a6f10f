// The areas corvine writes anew when DIR.LST has changed, and a publish
// stopped before it has put them live: by a kill between corvine and the
// areas, a full disk failing every area, or an area file that cannot be
// opened after corvine wrote it. corvine leaves every area file newer than
// its listing, so the update check alone would keep the old pages for good;
// the next publish with noforce makes each of those areas, and leaves the
// board (pages, pcboard.sql, area files) as a fault-free publish does. The
// full disk is made by the fault injector in quilldex, and for real: a
// small file system that fills up as soon as corvine is done.
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/example_board.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/publish_state.h"
#include "tests/support/publisher_board.h"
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

using testsupport::Has;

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

// The faulty publish and the repair on a file system of 4 MiB of its own
// (tmpfs, mounted in a user and mount namespace of the test's own), which a
// stand-in for corvine fills up once the real one has written the area
// files; the repair runs once the filler is gone. Both boards are copied
// out for the checks.
constexpr char kOnASmallDisk[] = R"(set -e
disk=$1 out=$2 template=$3 publisher=$4 filling_bin=$5 bin=$6
mount -t tmpfs -o size=4m tmpfs "$disk"
cp -a "$template/." "$disk/"
cd "$disk/board"
set +e
"$publisher" -b "$filling_bin" -w ../web -j 4 board.cfg sql \
  >"$out/stopped.out" 2>"$out/stopped.err"
echo $? >"$out/stopped.rc"
set -e
mkdir "$out/stopped" "$out/repaired"
cp -a "$disk/board" "$disk/web" "$out/stopped/"
rm "$disk/filler"
set +e
"$publisher" -b "$bin" -w ../web -j 4 board.cfg sql noforce \
  >"$out/repair.out" 2>"$out/repair.err"
echo $? >"$out/repair.rc"
set -e
cp -a "$disk/board" "$disk/web" "$out/repaired/"
)";

TEST(CorvineDue, ARealFullDiskFailsTheAreasAndTheNextNoforcePublishMakesThem) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "a tmpfs in a user namespace, and POSIX shell stand-ins";
  }
  const std::string unshare = testsupport::FindInPath("unshare");
  if (unshare.empty() ||
      testsupport::RunProgram(unshare, {"-rm", "true"}, "/").exit_code != 0) {
    GTEST_SKIP() << "no user and mount namespace here for a small file system";
  }
  testsupport::TempDir root;
  const testsupport::Expected expected = testsupport::PrepareBoard(
      PUBLISHER_BIN, root.path(), 0, testsupport::Since::kDirListChanged,
      Command(false));
  // quilldex as built; corvine, then the disk full.
  const std::string bin = root.File("filling-bin");
  std::filesystem::create_directories(bin);
  std::filesystem::create_symlink(testsupport::BuildDir() + "/quilldex",
                                  bin + "/quilldex");
  testsupport::WriteFile(bin + "/corvine",
                         "#!/bin/sh\n\"" + std::string(CORVINE_BIN) +
                             "\" \"$@\" || exit $?\n"
                             "dd if=/dev/zero of=../filler bs=64k "
                             "2>/dev/null\nexit 0\n");
  chmod((bin + "/corvine").c_str(), 0755);
  const std::string disk = root.File("disk");
  const std::string out = root.File("out");
  std::filesystem::create_directories(disk);
  std::filesystem::create_directories(out);
  const testsupport::RunResult shell = testsupport::RunProgram(
      unshare,
      {"-rm", "sh", "-c", kOnASmallDisk, "sh", disk, out, root.File("template"),
       PUBLISHER_BIN, bin, testsupport::BuildDir()},
      root.path());
  ASSERT_EQ(shell.exit_code, 0) << shell.out << shell.err;
  const auto read = [&](const std::string& name) {
    return testsupport::ReadFile(out + "/" + name);
  };

  const std::string said = read("stopped.out") + read("stopped.err");
  EXPECT_EQ(read("stopped.rc"), "1\n") << said;
  EXPECT_TRUE(Has(said, "corvine: 5 area files from DIR.LST\n")) << said;
  EXPECT_TRUE(Has(said, "5 areas: 0 made, 0 without update, 5 failed\n"))
      << said;
  const testsupport::Published stopped =
      testsupport::TakePublished(out + "/stopped");
  EXPECT_EQ(testsupport::Check(
                expected, stopped, After::kFault,
                {1, false, read("stopped.out"), read("stopped.err"), false}),
            "");

  const std::string repair = read("repair.out") + read("repair.err");
  EXPECT_EQ(read("repair.rc"), "0\n") << repair;
  EXPECT_TRUE(Has(repair, "5 areas: 5 made, 0 without update, 0 failed\n"))
      << repair;
  EXPECT_EQ(testsupport::Check(
                expected, testsupport::TakePublished(out + "/repaired"),
                After::kRepair,
                {0, false, read("repair.out"), read("repair.err"), true, false,
                 testsupport::LiveSearchData(stopped)}),
            "");
}

}  // namespace

namespace {

TEST(CorvineDue, ACorvineStoppedAfterItsFirstAreaFileRunsAgain) {
  // corvine writes the area files in number order: one killed after 1.dat
  // leaves 1.dat newer than the changed DIR.LST and the others older. The
  // next publish runs corvine again, so no area keeps its old area file.
  testsupport::TempDir dir;
  const std::string board = dir.File("board");
  testsupport::CopyExampleBoard(board);
  std::filesystem::create_directories(dir.File("web"));
  ASSERT_EQ(
      testsupport::RunProgram(PUBLISHER_BIN, Command(false), board).exit_code,
      0);
  testsupport::ChangeDirList(board);
  const std::string first_title = "Renamed area 1";
  std::string area_file = testsupport::ReadFile(board + "/1.dat");
  const std::size_t title = area_file.find("\r\n") + 2;
  area_file.replace(title, area_file.find("\r\n", title) - title, first_title);
  testsupport::WriteFile(board + "/1.dat", area_file);
  testsupport::SetMtime(board + "/1.dat", std::time(nullptr) - 10);

  const testsupport::RunResult run =
      testsupport::RunProgram(PUBLISHER_BIN, Command(true), board);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "corvine: 5 area files")) << run.out;
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(Has(
        testsupport::ReadFile(dir.File("web/" + std::to_string(n) + ".htm")),
        "Renamed area " + std::to_string(n)));
  }
}

}  // namespace
