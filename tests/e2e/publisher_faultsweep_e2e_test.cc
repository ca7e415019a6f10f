// Every call of the publisher made to fail in turn, by the fault injector
// preloaded into quilldex-publish alone (the programs it starts run clean):
// each occurrence of each call of a traced fault-free publish of the example
// board with "-w WEBROOT sql", one area at a time and four at a time, over a
// board published before whose listings have changed since (and, with
// corvine due, its DIR.LST too), with the errors a real system gives for
// each call, and short writes; then, after a fault that fails an area, a
// second fault at each call that follows. After every
// run a live page is the old one or the new one whole, pcboard.sql holds
// each area's statements once and in area order, nothing temporary is left
// unless the run said so, and the exit code and the area lines tell the
// truth; after one repair run (the same command with noforce) the board is
// the one a fault-free publish makes.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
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

constexpr const char kPublisher[] = "quilldex-publish";

std::vector<std::string> Command(int jobs, bool noforce) {
  return testsupport::SweepCommand(jobs, noforce);
}

struct Errno {
  int value;
  const char* name;
  const char* mode = "fail";
};

// The faults tried on each call, as a real system gives them; EINTR on the
// calls that are made again after it.
struct CallFaults {
  const char* call;
  std::vector<Errno> faults;
};
const CallFaults kCallFaults[] = {
    {"open",
     {{EACCES, "EACCES"}, {EIO, "EIO"}, {EMFILE, "EMFILE"}, {EINTR, "EINTR"}}},
    // A taken name, a full disk.
    {"create",
     {{EEXIST, "EEXIST"},
      {ENOSPC, "ENOSPC"},
      {EACCES, "EACCES"},
      {EINTR, "EINTR"}}},
    {"read", {{EIO, "EIO"}, {EINTR, "EINTR"}}},
    {"write",
     {{ENOSPC, "ENOSPC"},
      {EIO, "EIO"},
      {0, "short", "short"},
      {EIO, "short+EIO", "shortfail"},
      {ENOSPC, "disk fills", "full"},
      {EINTR, "EINTR"}}},
    {"close", {{EIO, "EIO"}, {EDQUOT, "EDQUOT"}}},
    {"fstat", {{EIO, "EIO"}, {EINTR, "EINTR"}}},
    {"stat", {{EIO, "EIO"}, {EACCES, "EACCES"}, {EINTR, "EINTR"}}},
    {"lstat", {{EIO, "EIO"}, {EACCES, "EACCES"}, {EINTR, "EINTR"}}},
    {"mkdir", {{ENOSPC, "ENOSPC"}, {EACCES, "EACCES"}, {EINTR, "EINTR"}}},
    {"rmdir", {{EIO, "EIO"}, {EBUSY, "EBUSY"}}},
    {"unlink", {{EIO, "EIO"}, {EACCES, "EACCES"}, {EINTR, "EINTR"}}},
    // EXDEV: the target on another file system; EINVAL: a file system
    // without the rename that never replaces.
    {"rename",
     {{EIO, "EIO"},
      {EACCES, "EACCES"},
      {EXDEV, "EXDEV"},
      {EINVAL, "EINVAL"},
      {EINTR, "EINTR"}}},
    // EPERM: a file system without symbolic links.
    {"symlink", {{EPERM, "EPERM"}, {EIO, "EIO"}, {ENOSPC, "ENOSPC"}}},
    {"link", {{EPERM, "EPERM"}, {EIO, "EIO"}}},
    {"chmod", {{EPERM, "EPERM"}, {EIO, "EIO"}}},
    {"utimensat", {{EPERM, "EPERM"}, {EIO, "EIO"}, {EINTR, "EINTR"}}},
    {"ftruncate", {{EIO, "EIO"}, {EINTR, "EINTR"}}},
    {"opendir", {{EACCES, "EACCES"}, {EMFILE, "EMFILE"}, {EIO, "EIO"}}},
    {"readdir", {{EIO, "EIO"}}},
    {"flock", {{ENOLCK, "ENOLCK"}, {EINTR, "EINTR"}}},
    {"spawn", {{EAGAIN, "EAGAIN"}, {ENOMEM, "ENOMEM"}}},
    {"wait", {{ECHILD, "ECHILD"}, {EINTR, "EINTR"}}},
    {"sigwait", {{EINTR, "EINTR"}}},
};
// Standard output and error: a reader gone, a terminal gone.
const CallFaults kConsoleFaults = {"write", {{EPIPE, "EPIPE"}, {EIO, "EIO"}}};

const std::vector<Errno>& FaultsOf(const std::string& call,
                                   const std::string& name) {
  if (call == "write" && name.starts_with("<")) return kConsoleFaults.faults;
  for (const CallFaults& entry : kCallFaults) {
    if (call == entry.call) return entry.faults;
  }
  ADD_FAILURE() << "no faults for the call " << call;
  static const std::vector<Errno> none;
  return none;
}

// A name as a fault names it: the random part of a temporary name is
// different in every run.
std::string NamePattern(const std::string& name) {
  if (name.starts_with("run-") && name.size() == 10) return "run-*";
  const std::size_t mark = name.rfind(".new-");
  if (name.starts_with(".") && mark != std::string::npos &&
      name.size() == mark + 11) {
    return name.substr(0, mark + 5) + "*";
  }
  return name;
}

struct Traced {
  std::string call, name;  // name as a pattern
  bool made = false;       // the injector made its fault here ("! ")
};

std::vector<Traced> ReadTrace(const std::string& path) {
  std::vector<Traced> calls;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    Traced t;
    t.made = line.starts_with("! ");
    if (t.made) line.erase(0, 2);
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    t.call = line.substr(0, blank);
    t.name = NamePattern(line.substr(blank + 1));
    calls.push_back(t);
  }
  return calls;
}

// How often each call on each name comes in `calls`.
std::map<std::pair<std::string, std::string>, int> Occurrences(
    const std::vector<Traced>& calls) {
  std::map<std::pair<std::string, std::string>, int> counts;
  for (const Traced& t : calls) ++counts[{t.call, t.name}];
  return counts;
}

struct Case {
  testsupport::Fault fault, second;
  std::string label;  // "call errno"
};

// One fault for every occurrence of every call, with each of its faults
// (`all`) or the first one only.
std::vector<Case> CasesOf(const std::vector<Traced>& calls, bool all) {
  std::vector<Case> cases;
  for (const auto& [key, count] : Occurrences(calls)) {
    const auto& [call, name] = key;
    const std::vector<Errno>& faults = FaultsOf(call, name);
    for (int nth = 1; nth <= count; ++nth) {
      for (std::size_t i = 0; i < (all ? faults.size() : 1); ++i) {
        const Errno& e = faults[i];
        cases.push_back(
            {{call, name, nth, e.value, e.mode}, {}, call + " " + e.name});
      }
    }
  }
  return cases;
}

struct Tally {
  int runs = 0, made = 0, exit0 = 0, exit1 = 0;
};

// The board a sweep runs over and how many areas run at a time.
struct SweepBoard {
  int jobs;
  testsupport::Since since;
};

class PublisherFaultSweep : public ::testing::TestWithParam<SweepBoard> {
 protected:
  void SetUp() override {
    if (testsupport::ProgramsAreWindows()) {
      GTEST_SKIP() << "the fault injector fails the C library calls of a "
                      "POSIX program";
    }
    expected_ =
        testsupport::PrepareBoard(PUBLISHER_BIN, root_.path(), 0,
                                  GetParam().since, Command(Jobs(), false));
  }
  int Jobs() const { return GetParam().jobs; }

  // A fault-free traced publish of the board, or one with `first` only.
  std::vector<Traced> Trace(const testsupport::Fault& first) {
    const std::string dir = root_.File("traced");
    testsupport::CopyTree(root_.File("template"), dir);
    testsupport::RunOptions options = testsupport::InjectorRun();
    options.fault_program = kPublisher;
    options.fault_trace = dir + ".trace";
    options.fault = first;
    const testsupport::RunResult run = testsupport::RunProgram(
        PUBLISHER_BIN, Command(Jobs(), false), dir + "/board", options);
    EXPECT_EQ(run.exit_code, first.call.empty() ? 0 : 1) << run.out << run.err;
    std::filesystem::remove_all(dir);
    return ReadTrace(options.fault_trace);
  }

  // Runs every case with its repair run, and fails the test for each case
  // whose board or ending is wrong. Prints a table of the outcomes.
  void Sweep(const std::vector<Case>& cases) {
    std::mutex mutex;
    std::map<std::string, Tally> table;
    std::vector<std::string> failures;
    const auto started = std::chrono::steady_clock::now();
    testsupport::ForEachInParallel(cases.size(), [&](std::size_t i) {
      const Case& c = cases[i];
      const std::string dir = root_.File("case" + std::to_string(i));
      const Outcome outcome = RunCase(c, dir);
      std::lock_guard<std::mutex> lock(mutex);
      Tally& t = table[c.label];
      ++t.runs;
      t.made += outcome.made;
      t.exit0 += outcome.exit_code == 0;
      t.exit1 += outcome.exit_code == 1;
      if (outcome.problems.empty()) {
        std::filesystem::remove_all(dir);
        std::filesystem::remove(dir + ".trace");
      } else {
        failures.push_back(Describe(c) + ", left in " + dir + ":\n" +
                           outcome.problems);
      }
    });
    const double seconds = std::chrono::duration<double>(
                               std::chrono::steady_clock::now() - started)
                               .count();
    std::printf("%-22s %5s %5s %5s %5s\n", "fault", "runs", "made", "exit0",
                "exit1");
    for (const auto& [label, t] : table) {
      std::printf("%-22s %5d %5d %5d %5d\n", label.c_str(), t.runs, t.made,
                  t.exit0, t.exit1);
    }
    std::printf(
        "%zu faulty publishes at -j %d, each with its repair, in "
        "%.1f s\n",
        cases.size(), Jobs(), seconds);
    if (!failures.empty()) root_.Keep();
    for (const std::string& f : failures) ADD_FAILURE() << f;
  }

  static std::string Describe(const Case& c) {
    const testsupport::Fault& f = c.second.call.empty() ? c.fault : c.second;
    return std::string(c.second.call.empty() ? "" : "after a failed area, ") +
           f.call + " #" + std::to_string(f.nth) + " on " + f.file + " (" +
           c.label + ")";
  }

  struct Outcome {
    std::string problems;  // empty when all is right
    int exit_code = -1;    // of the faulty publish
    bool made = false;     // the fault came
  };

  // The faulty publish and its repair, and what is wrong with them.
  Outcome RunCase(const Case& c, const std::string& dir) {
    testsupport::CopyTree(root_.File("template"), dir);
    testsupport::RunOptions options = testsupport::InjectorRun();
    options.fault_program = kPublisher;
    options.fault = c.fault;
    options.second = c.second;
    options.fault_trace = dir + ".trace";
    const testsupport::RunResult run = testsupport::RunProgram(
        PUBLISHER_BIN, Command(Jobs(), false), dir + "/board", options);
    std::string problems;
    if (!testsupport::WaitForProcessesIn(dir, 10)) {
      problems += "  a program it started still ran after it had ended\n";
    }
    const std::string trace = testsupport::ReadFile(options.fault_trace);
    const testsupport::Fault& last = c.second.call.empty() ? c.fault : c.second;
    const bool made =
        trace.find("\n! " + last.call + " ") != std::string::npos ||
        trace.starts_with("! " + last.call + " ");
    testsupport::Ending ending{
        run.exit_code, run.hung,
        run.out,       run.err,
        false,         trace.find("! write <stdout>") != std::string::npos};
    const testsupport::Published faulty = testsupport::TakePublished(dir);
    problems += testsupport::Check(expected_, faulty, After::kFault, ending);
    // A fault that never came, or a call made again after an interruption:
    // the publish of a fault-free run.
    if (c.second.call.empty() && (!made || last.err == EINTR) &&
        run.exit_code != 0) {
      problems += "  exit " + std::to_string(run.exit_code) +
                  (made ? " after an interrupted call\n"
                        : " although the fault never came\n");
    }
    testsupport::RunOptions clean = testsupport::InjectorRun();
    clean.preload = false;
    const testsupport::RunResult repair = testsupport::RunProgram(
        PUBLISHER_BIN, Command(Jobs(), true), dir + "/board", clean);
    const std::string repaired = testsupport::Check(
        expected_, testsupport::TakePublished(dir), After::kRepair,
        {repair.exit_code, repair.hung, repair.out, repair.err, true, false,
         testsupport::LiveSearchData(faulty)});
    if (!repaired.empty() || repair.exit_code != 0) {
      problems += "after the repair run (exit " +
                  std::to_string(repair.exit_code) + "):\n" + repaired +
                  repair.out + repair.err;
    }
    if (!problems.empty()) {
      problems += "the faulty publish said:\n" + run.out + run.err;
    }
    return {problems, run.exit_code, made};
  }

  testsupport::TempDir root_;
  testsupport::Expected expected_;
};

TEST_P(PublisherFaultSweep, EveryFailingCallLeavesOldOrNewPagesAndTellsTrue) {
  const std::vector<Traced> calls = Trace({});
  ASSERT_GT(calls.size(), 100u) << "the injector saw too few calls";
  Sweep(CasesOf(calls, true));
}

TEST_P(PublisherFaultSweep, ASecondFaultAfterAFailedAreaToo) {
  // Area 2's page cannot go live: the area fails, the others go on.
  const testsupport::Fault first = {"rename", "2.htm", 1, EIO, "fail"};
  const std::vector<Traced> calls = Trace(first);
  std::size_t at = 0;
  while (at < calls.size() && !calls[at].made) ++at;
  ASSERT_LT(at, calls.size()) << "the first fault was never made";
  const std::vector<Traced> after(
      calls.begin() + static_cast<std::ptrdiff_t>(at) + 1, calls.end());
  std::vector<Case> cases = CasesOf(after, false);
  for (Case& c : cases) {
    c.second = c.fault;
    c.fault = first;
  }
  ASSERT_FALSE(cases.empty());
  Sweep(cases);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, PublisherFaultSweep,
    ::testing::Values(SweepBoard{1, testsupport::Since::kListingsChanged},
                      SweepBoard{4, testsupport::Since::kListingsChanged},
                      SweepBoard{1, testsupport::Since::kDirListChanged},
                      SweepBoard{4, testsupport::Since::kDirListChanged}),
    [](const ::testing::TestParamInfo<SweepBoard>& info) {
      return "j" + std::to_string(info.param.jobs) +
             (info.param.since == testsupport::Since::kDirListChanged
                  ? "CorvineDue"
                  : "");
    });

}  // namespace
