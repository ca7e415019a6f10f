// The publisher killed (SIGKILL: nothing of its own runs after it) at each
// of its calls of a traced publish, by the fault injector preloaded into it
// alone, and at random moments of a bigger publish, each kill followed by a
// publish with noforce, as a user would run it again: once that publish has
// started, each area's live pages are of one listing; at its end every live
// page is current, pcboard.sql whole and complete, the area files those corvine
// writes, and nothing temporary is left. Right after the kill, every live
// page is the old one or the new one whole. Each over a board published
// before and changed since, with corvine due (DIR.LST changed) or not.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/example_board.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/publish_state.h"
#include "tests/support/publisher_board.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::After;
using testsupport::Since;

std::string SinceName(const ::testing::TestParamInfo<Since>& info) {
  switch (info.param) {
    case Since::kNeverPublished:
      return "NeverPublished";
    case Since::kListingsChanged:
      return "PublishedBefore";
    case Since::kDirListChanged:
      return "CorvineDue";
  }
  return "Unknown";
}

// Areas of more than three files in pages, so that a kill meets areas
// whose pages go live one after the other.
std::vector<std::string> Command(bool noforce) {
  return testsupport::SweepCommand(4, noforce, {"--rows-per-page", "3"});
}

// Starts the publisher in `cwd`, its output to the null device, and kills it
// `after` the start. True when the kill ended it, false when it had ended
// first.
bool KillAfter(const std::string& cwd, std::chrono::microseconds after) {
  std::vector<std::string> words = Command(false);
  words.insert(words.begin(), PUBLISHER_BIN);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "cannot start the publisher";
    return false;
  }
  std::this_thread::sleep_for(after);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class PublisherKill : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::ProgramsAreWindows()) {
      GTEST_SKIP() << "a Windows program under Wine is neither traced by the "
                      "fault injector nor killed as a POSIX process";
    }
  }

  // What is wrong after the kill, once the programs it started have ended,
  // and after the publish with noforce that follows it.
  std::string CheckKillAndRepair(const std::string& dir) {
    std::string problems;
    if (!testsupport::WaitForProcessesIn(dir, 10)) {
      problems += "  a program the killed publisher started runs on\n";
    }
    const testsupport::Published killed = testsupport::TakePublished(dir);
    problems += testsupport::Check(expected_, killed, After::kKill, {});
    // The next publish's start, killed as it makes its temporary folder:
    // the journal of the pages that were going live is finished by then,
    // and each area's live pages are of one listing.
    testsupport::RunOptions start = testsupport::InjectorRun();
    start.fault_program = "quilldex-publish";
    start.fault = {"mkdir", "run-*", 1, 0, "kill"};
    const testsupport::RunResult started = testsupport::RunProgram(
        PUBLISHER_BIN, Command(true), dir + "/board", start);
    if (started.exit_code != 128 + SIGKILL) {
      problems += "  the next publish was not killed at its temporary folder\n";
    }
    problems +=
        testsupport::MixedPages(expected_, testsupport::TakePublished(dir));
    testsupport::RunOptions clean = testsupport::InjectorRun();
    clean.preload = false;
    const testsupport::RunResult repair = testsupport::RunProgram(
        PUBLISHER_BIN, Command(true), dir + "/board", clean);
    const std::string repaired = testsupport::Check(
        expected_, testsupport::TakePublished(dir), After::kRepair,
        {repair.exit_code, repair.hung, repair.out, repair.err, true, false,
         testsupport::LiveSearchData(killed)});
    if (!repaired.empty() || repair.exit_code != 0) {
      problems += "after the publish with noforce (exit " +
                  std::to_string(repair.exit_code) + "):\n" + repaired +
                  repair.out + repair.err;
    }
    return problems;
  }

  // Runs `kill_one(i, dir)` for each i below `count` and checks each board.
  void KillEach(
      std::size_t count, const char* what,
      const std::function<bool(std::size_t, const std::string&)>& kill_one) {
    std::mutex mutex;
    std::vector<std::string> failures;
    std::atomic<int> killed{0};
    const auto started = std::chrono::steady_clock::now();
    testsupport::ForEachInParallel(count, [&](std::size_t i) {
      const std::string dir = root_.File("kill" + std::to_string(i));
      testsupport::CopyTree(root_.File("template"), dir);
      killed += kill_one(i, dir);
      const std::string problems = CheckKillAndRepair(dir);
      std::lock_guard<std::mutex> lock(mutex);
      if (problems.empty()) {
        std::filesystem::remove_all(dir);
      } else {
        failures.push_back(std::string(what) + " " + std::to_string(i) +
                           ", left in " + dir + ":\n" + problems);
      }
    });
    const double seconds = std::chrono::duration<double>(
                               std::chrono::steady_clock::now() - started)
                               .count();
    std::printf(
        "%zu publishes (%d of them killed), each followed by one "
        "with noforce, in %.1f s\n",
        count, killed.load(), seconds);
    EXPECT_GT(killed.load(), 0) << "no publish was killed";
    if (!failures.empty()) root_.Keep();
    for (const std::string& f : failures) ADD_FAILURE() << f;
  }

  testsupport::TempDir root_;
  testsupport::Expected expected_;
};

// Over the example board published before and changed since (its listings,
// or its listings and DIR.LST), and over the board never published (corvine
// runs first).
class PublisherKillAtEachCall : public PublisherKill,
                                public ::testing::WithParamInterface<Since> {};

TEST_P(PublisherKillAtEachCall, ThenNoforceMakesTheBoardCurrent) {
  expected_ = testsupport::PrepareBoard(PUBLISHER_BIN, root_.path(), 0,
                                        GetParam(), Command(false));
  // The calls of a fault-free publish.
  const std::string traced = root_.File("traced");
  testsupport::CopyTree(root_.File("template"), traced);
  testsupport::RunOptions options = testsupport::InjectorRun();
  options.fault_program = "quilldex-publish";
  options.fault_trace = traced + ".trace";
  ASSERT_EQ(testsupport::RunProgram(PUBLISHER_BIN, Command(false),
                                    traced + "/board", options)
                .exit_code,
            0);
  const std::string trace = testsupport::ReadFile(options.fault_trace);
  const std::size_t calls =
      static_cast<std::size_t>(std::count(trace.begin(), trace.end(), '\n'));
  ASSERT_GT(calls, 100u);
  KillEach(calls, "killed at call", [](std::size_t i, const std::string& dir) {
    testsupport::RunOptions kill = testsupport::InjectorRun();
    kill.fault_program = "quilldex-publish";
    kill.fault = {"*", "*", static_cast<int>(i + 1), 0, "kill"};
    const testsupport::RunResult run = testsupport::RunProgram(
        PUBLISHER_BIN, Command(false), dir + "/board", kill);
    return run.exit_code == 128 + SIGKILL;
  });
}

INSTANTIATE_TEST_SUITE_P(Boards, PublisherKillAtEachCall,
                         ::testing::Values(Since::kListingsChanged,
                                           Since::kDirListChanged,
                                           Since::kNeverPublished),
                         SinceName);

class PublisherKillAtRandom : public PublisherKill,
                              public ::testing::WithParamInterface<Since> {};

TEST_P(PublisherKillAtRandom, MomentsOfABigPublishThenNoforceMakesItCurrent) {
  // 60 areas published before, every listing changed since (and DIR.LST).
  expected_ = testsupport::PrepareBoard(PUBLISHER_BIN, root_.path(), 60,
                                        GetParam(), Command(false));
  const std::string timed = root_.File("timed");
  testsupport::CopyTree(root_.File("template"), timed);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(
      testsupport::RunProgram(PUBLISHER_BIN, Command(false), timed + "/board")
          .exit_code,
      0);
  const auto length = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  // Moments over the whole publish and a little past its end.
  std::mt19937 random(20240501);
  std::uniform_int_distribution<long> moment(0, length.count() * 5 / 4);
  std::vector<std::chrono::microseconds> moments;
  for (int i = 0; i < 50; ++i) {
    moments.emplace_back(moment(random));
  }
  std::printf("a clean publish of 60 areas took %.3f s\n",
              static_cast<double>(length.count()) / 1e6);
  KillEach(moments.size(), "killed at moment",
           [&](std::size_t i, const std::string& dir) {
             return KillAfter(dir + "/board", moments[i]);
           });
}

INSTANTIATE_TEST_SUITE_P(Boards, PublisherKillAtRandom,
                         ::testing::Values(Since::kListingsChanged,
                                           Since::kDirListChanged),
                         SinceName);

}  // namespace
