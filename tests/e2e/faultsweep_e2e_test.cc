// Every file call of a run made to fail in turn, by the fault injector
// preloaded into the built programs: each occurrence of each call on each
// file of one QUILLDEX run with "sql" (over an existing pcboard.sql, run log
// and page, with the template under its legacy name), one "noforce" run that
// finds no update, and one CORVINE run over old area description files. Each
// failing run must end with its report, keep what earlier runs wrote, leave
// whole statements and whole log lines only, and not stamp; an interrupted
// call must be tried again. Beside the sweep: the faults it was made for, each
// on its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/failure_report.h"
#include "tests/support/file_times.h"
#include "tests/support/files.h"
#include "tests/support/lines.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using textfile::Dialect;

const char kOldLog[] = "20010101 - earlier line\r\n";
const char kOldSql[] =
    "INSERT INTO `pcboard` VALUES ('0','OLD.ZIP','9','09-09-99','old<br>');"
    "\r\n";
const char kOldPage[] = "<p>old page</p>\r\n";
const char kTemplate[] = "0\r\n<body>\r\n";
constexpr std::time_t kAreaTime = 1000000000;
constexpr std::time_t kListTime = kAreaTime - 1000;

// The listing: big enough that the page and pcboard.sql each take several
// 64 KiB writes and the listing several reads, so that a failure can come in
// the middle of a statement, a row or a line.
std::string Listing() {
  std::vector<std::string> lines = {"Header of the area"};
  for (int i = 0; i < 1200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.ZIP", i);
    lines.push_back(testsupport::Entry(
        name, std::to_string(1000 + i * 37), "01-02-03",
        "File number " + std::to_string(i) + " of the area, O'Brien & co"));
    if (i % 4 == 0) lines.push_back(testsupport::Continuation("more about it"));
  }
  return testsupport::CrLfLines(lines);
}

std::string AreaFile(std::string_view list_path) {
  return testsupport::AreaFile{.listing = std::string(list_path),
                               .header_lines = "1"}
      .Bytes();
}

// ------------------------------------------------------------ the three runs

enum class Program { kPageSql, kPageNoforce, kAreaGen };

void PrintTo(Program program, std::ostream* os) {
  *os << (program == Program::kPageSql       ? "quilldex 1.dat sql"
          : program == Program::kPageNoforce ? "quilldex 1.dat noforce"
                                             : "corvine board.cfg");
}

struct Board {
  Program program;
  std::map<std::string, std::string> files;  // name -> bytes
};

Board MakeBoard(Program program) {
  Board board{program, {}};
  if (program == Program::kAreaGen) {
    board.files["board.cfg"] =
        "DIR.LST\r\nNOBACK\r\n0\r\n/files/\r\nBack\r\nindex.htm\r\n2\r\n";
    board.files["DIR.LST"] = testsupport::DirListRecord("DIR1", "Area 1") +
                             testsupport::DirListRecord("DIR2", "Area 2") +
                             testsupport::DirListRecord("DIR3", "Area 3");
    for (int n = 1; n <= 4; ++n) {
      board.files[std::to_string(n) + ".dat"] =
          "old area " + std::to_string(n) + "\r\n";
    }
    board.files["error.txt"] = kOldLog;
    return board;
  }
  board.files["1.dat"] = AreaFile("list.txt");
  board.files["list.txt"] = Listing();
  board.files[program == Program::kPageSql ? "header.dat" : "quilldex.cfg"] =
      kTemplate;
  board.files["include.cfg"] = "<p>foot</p>\r\n";
  board.files["error.txt"] = kOldLog;
  board.files["pcboard.sql"] = kOldSql;
  board.files["1.htm"] = kOldPage;
  return board;
}

void WriteBoard(const Board& board, const std::string& dir) {
  for (const auto& [name, bytes] : board.files) {
    testsupport::WriteFile(dir + "/" + name, bytes);
  }
  if (board.program != Program::kAreaGen) {
    testsupport::SetMtime(dir + "/1.dat", kAreaTime);
    testsupport::SetMtime(dir + "/list.txt", kListTime);
  }
}

std::string BinaryOf(Program program) {
  return program == Program::kAreaGen ? CORVINE_BIN : QUILLDEX_BIN;
}

std::vector<std::string> ArgsOf(Program program) {
  switch (program) {
    case Program::kPageSql:
      return {"1.dat", "sql"};
    case Program::kPageNoforce:
      return {"1.dat", "noforce"};
    case Program::kAreaGen:
      break;
  }
  return {"board.cfg"};
}

Dialect DialectOf(Program program) {
  return program == Program::kAreaGen ? Dialect::kAreaGen : Dialect::kPageGen;
}

// What a directory holds: name -> bytes, and 1.dat's modification time.
struct Snapshot {
  std::map<std::string, std::string> files;
  std::time_t area_time = 0;
};

Snapshot Take(const std::string& dir) {
  Snapshot snap;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    snap.files[name] = entry.is_regular_file()
                           ? testsupport::ReadFile(entry.path())
                           : std::string("<not a file>");
  }
  struct stat info {};
  if (stat((dir + "/1.dat").c_str(), &info) == 0) {
    snap.area_time = info.st_mtime;
  }
  return snap;
}

// The names of the files that differ between two snapshots ("" when none).
std::string Differing(const std::map<std::string, std::string>& a,
                      const std::map<std::string, std::string>& b) {
  std::string names;
  for (const auto& [name, bytes] : a) {
    if (!b.count(name) || b.at(name) != bytes) names += " " + name;
  }
  for (const auto& [name, bytes] : b) {
    if (!a.count(name)) names += " " + name;
  }
  return names;
}

// The fault-free runs a faulty run is held against.
struct Reference {
  testsupport::RunResult run;
  Snapshot after;
  std::string made_page;  // the page a complete run makes (QUILLDEX)
  // (call, file) -> how often the fault-free run made it.
  std::map<std::pair<std::string, std::string>, int> calls;
};

// --------------------------------------------------------------- the checks

bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

// The input/output message of a report (its second line after " : ").
std::string ReportMessage(const std::string& out) {
  const std::size_t first = out.find('\n');
  if (first == std::string::npos) return {};
  const std::size_t colon = out.find(" : ", first);
  const std::size_t end = out.find('\n', first + 1);
  if (colon == std::string::npos || end == std::string::npos) return {};
  return out.substr(colon + 3, end - colon - 3);
}

// Success when `out` is one input/output failure report of the program,
// whatever its message: "EInOutError" names the codes with a message of their
// own, "Exception" the others.
::testing::AssertionResult IsAnyIoReport(std::string out, Dialect program) {
  const bool page = program == Dialect::kPageGen;
  const std::string other = page ? "\nException : " : "\nEXCEPTION : ";
  if (const std::size_t at = out.find(other); at != std::string::npos) {
    out.replace(at, other.size(),
                page ? "\nEInOutError : " : "\nEINOUTERROR : ");
  }
  return testsupport::IsIoReport(out, program, ReportMessage(out));
}

// The last console line of a run, without its "\n".
std::string LastConsoleLine(const std::string& err) {
  if (err.empty() || err.back() != '\n') return {};
  const std::size_t start = err.rfind('\n', err.size() - 2);
  return err.substr(start == std::string::npos ? 0 : start + 1,
                    err.size() - (start == std::string::npos ? 1 : start + 2));
}

// Collects what is wrong with one run.
struct Problems {
  std::ostringstream text;
  void Add(const std::string& what) { text << "  " << what << "\n"; }
  void Check(bool ok, const std::string& what) {
    if (!ok) Add(what);
  }
};

// How the run ended and what it printed: 0 and 1 print no report, 217 prints
// exactly one; 1 logs its console line, nothing else logs.
void CheckEnd(Program program, const testsupport::RunResult& run,
              const std::string& log, Problems& p) {
  p.Check(!run.hung, "the run hung");
  p.Check(run.exit_code == 0 || run.exit_code == 1 || run.exit_code == 217,
          "exit code " + std::to_string(run.exit_code));
  p.Check(StartsWith(run.err, testsupport::Banner(DialectOf(program))),
          "no banner");
  if (run.exit_code == 217) {
    const auto report = IsAnyIoReport(run.out, DialectOf(program));
    p.Check(static_cast<bool>(report), report.message());
  } else {
    p.Check(run.out.empty(), "printed on standard output: " + run.out);
  }
  const std::string logged =
      testsupport::Today() + " - " + LastConsoleLine(run.err) + "\r\n";
  if (run.exit_code == 1) {
    p.Check(log == kOldLog + logged,
            "run log is not the old one and the "
            "failure line: " +
                log);
  } else {
    // A 217 may come from the run log's own close, after its whole line.
    p.Check(log == kOldLog || (run.exit_code == 217 && log == kOldLog + logged),
            "run log changed: " + log);
  }
}

// The bytes that the fault-free run added to a file that it appends to.
std::string Added(const Reference& ref, const std::string& name,
                  std::string_view old) {
  const auto it = ref.after.files.find(name);
  return it == ref.after.files.end() ? "" : it->second.substr(old.size());
}

void CheckPageRun(Program program, const Reference& ref,
                  const testsupport::RunResult& run, const Snapshot& before,
                  const Snapshot& after, bool interrupted, Problems& p) {
  const auto file = [&](const std::string& name) {
    const auto it = after.files.find(name);
    return it == after.files.end() ? std::string("<missing>") : it->second;
  };
  CheckEnd(program, run, file("error.txt"), p);
  if (interrupted) {
    p.Check(run.exit_code == ref.run.exit_code && run.err == ref.run.err &&
                run.out == ref.run.out,
            "an interrupted call ended the run otherwise than without it");
    p.Check(after.files == ref.after.files,
            "an interrupted call changed what the run wrote:" +
                Differing(after.files, ref.after.files));
    p.Check(
        (after.area_time == kAreaTime) == (ref.after.area_time == kAreaTime),
        "an interrupted call changed the stamp");
    return;
  }
  for (const std::string name : {"list.txt", "include.cfg", "1.dat"}) {
    p.Check(file(name) == before.files.at(name), name + " changed");
  }
  // The template stands under one of its names, unchanged.
  p.Check(file("quilldex.cfg") == kTemplate || file("header.dat") == kTemplate,
          "the template is gone");
  for (const auto& [name, bytes] : after.files) {
    p.Check(before.files.count(name) || name == "quilldex.cfg",
            "a new file " + name);
  }
  const std::string page = file("1.htm");
  const bool skipped = program == Program::kPageNoforce && run.exit_code == 0 &&
                       run.err == ref.run.err;
  if (run.exit_code == 0 && !skipped) {
    p.Check(page == ref.made_page, "exit 0 without the complete page");
    if (program == Program::kPageNoforce) {
      // Made because a modification time could not be read.
      p.Check(run.err == testsupport::Banner(Dialect::kPageGen),
              "a made page with console lines: " + run.err);
    } else {
      p.Check(run.err == ref.run.err, "console differs: " + run.err);
    }
  } else if (skipped) {
    p.Check(page == kOldPage, "a skipped run touched the page");
    p.Check(after.area_time == kAreaTime, "a skipped run stamped");
  } else {
    p.Check(page == kOldPage || StartsWith(ref.made_page, page),
            "the page is neither the old one nor the start of the complete "
            "one");
    p.Check(after.area_time == kAreaTime, "a failed run stamped");
  }
  // pcboard.sql only grows, by whole statements of this run.
  const std::string sql = file("pcboard.sql");
  const std::string added = Added(ref, "pcboard.sql", kOldSql);
  if (run.exit_code == 0 && program == Program::kPageSql) {
    p.Check(sql == ref.after.files.at("pcboard.sql"),
            "exit 0 without every statement");
  } else {
    const std::string grown =
        StartsWith(sql, kOldSql) ? sql.substr(std::strlen(kOldSql)) : "<lost>";
    p.Check(StartsWith(added, grown) &&
                (grown.empty() || grown.ends_with(");\r\n")),
            "pcboard.sql did not grow by whole statements: ..." +
                grown.substr(grown.size() > 80 ? grown.size() - 80 : 0));
  }
}

void CheckAreaRun(const Reference& ref, const testsupport::RunResult& run,
                  const Snapshot& before, const Snapshot& after,
                  bool interrupted, Problems& p) {
  const auto file = [&](const std::string& name) {
    const auto it = after.files.find(name);
    return it == after.files.end() ? std::string("<missing>") : it->second;
  };
  CheckEnd(Program::kAreaGen, run, file("error.txt"), p);
  if (interrupted || run.exit_code == 0) {
    p.Check(run.exit_code == ref.run.exit_code && run.err == ref.run.err,
            "the run ended otherwise than without a fault");
    p.Check(after.files == ref.after.files,
            "the files differ from the fault-free run:" +
                Differing(after.files, ref.after.files));
    return;
  }
  for (const std::string name : {"board.cfg", "DIR.LST", "4.dat"}) {
    p.Check(file(name) == before.files.at(name), name + " changed");
  }
  // 1.dat .. k-1.dat new, k.dat old or begun, the others old.
  int k = 1;
  while (k <= 3 && file(std::to_string(k) + ".dat") ==
                       ref.after.files.at(std::to_string(k) + ".dat")) {
    ++k;
  }
  for (int n = k + 1; n <= 3; ++n) {
    const std::string name = std::to_string(n) + ".dat";
    p.Check(file(name) == before.files.at(name), name + " changed although " +
                                                     std::to_string(k) +
                                                     ".dat was being written");
  }
  if (k <= 3) {
    const std::string name = std::to_string(k) + ".dat";
    p.Check(file(name) == before.files.at(name) ||
                StartsWith(ref.after.files.at(name), file(name)),
            name + " is neither old nor the start of the new one");
  }
}

// ---------------------------------------------------------------- the sweep

struct Errno {
  int value;
  const char* name;
  const char* mode;
};

// The faults tried on each call, as a real system gives them.
std::vector<Errno> FaultsOf(const std::string& call) {
  if (call == "write") {
    return {{ENOSPC, "ENOSPC", "fail"},      {EIO, "EIO", "fail"},
            {EINTR, "EINTR", "fail"},        {0, "short", "short"},
            {EIO, "short+EIO", "shortfail"}, {ENOSPC, "disk fills", "full"}};
  }
  if (call == "open") {
    return {{EACCES, "EACCES", "fail"},
            {EIO, "EIO", "fail"},
            {EMFILE, "EMFILE", "fail"},
            {ENOSPC, "ENOSPC", "fail"},
            {EINTR, "EINTR", "fail"}};
  }
  if (call == "close") {
    return {{EIO, "EIO", "fail"},
            {EDQUOT, "EDQUOT", "fail"},
            {EINTR, "EINTR", "fail"}};
  }
  if (call == "stat" || call == "lstat") {
    return {{EIO, "EIO", "fail"},
            {EACCES, "EACCES", "fail"},
            {EINTR, "EINTR", "fail"}};
  }
  if (call == "rename") {
    // EINVAL: a file system without the no-replace rename.
    return {{EIO, "EIO", "fail"},
            {EACCES, "EACCES", "fail"},
            {EINVAL, "EINVAL", "fail"},
            {EINTR, "EINTR", "fail"}};
  }
  if (call == "utimensat" || call == "futimens") {
    return {{EIO, "EIO", "fail"},
            {EPERM, "EPERM", "fail"},
            {EINTR, "EINTR", "fail"}};
  }
  return {{EIO, "EIO", "fail"}, {EINTR, "EINTR", "fail"}};
}

struct Case {
  testsupport::Fault fault;
  std::string errno_name;
};

struct Outcome {
  int runs = 0, exit0 = 0, exit1 = 0, exit217 = 0;
  int occurrences = 0;
};

// The injector is preloaded into the C library calls of a POSIX program.
// A Windows program under Wine makes its file calls through Wine's own
// layers and server, which neither the injector's counts nor its errno
// values describe.
constexpr const char* kInjectorOnlyHere =
    "the fault injector counts and fails the C library file calls of a POSIX "
    "program; under Wine a Windows program's file calls go through Wine's "
    "own layers and server";

class FaultSweep : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << kInjectorOnlyHere;
  }
  testsupport::RunResult RunIn(const std::string& dir,
                               const testsupport::RunOptions& o) {
    return testsupport::RunProgram(BinaryOf(GetParam()), ArgsOf(GetParam()),
                                   dir, o);
  }

  Reference MakeReference(const Board& board) {
    Reference ref;
    const std::string dir = root_.File("reference");
    fs::create_directory(dir);
    WriteBoard(board, dir);
    testsupport::RunOptions options = testsupport::InjectorRun();
    options.fault_trace = root_.File("reference.trace");
    ref.run = RunIn(dir, options);
    ref.after = Take(dir);
    EXPECT_EQ(ref.run.exit_code, 0) << ref.run.out << ref.run.err;
    std::istringstream trace(testsupport::ReadFile(options.fault_trace));
    std::string call, name;
    while (trace >> call >> name) {
      // Only the board's own files: a wrapper (valgrind) opens others.
      if (board.files.count(name) || name == "quilldex.cfg") {
        ++ref.calls[{call, name}];
      }
    }
    if (GetParam() != Program::kAreaGen) {
      // The page a complete run makes: the forced run of the same board.
      const std::string made = root_.File("made");
      fs::create_directory(made);
      WriteBoard(board, made);
      const testsupport::RunResult run = testsupport::RunProgram(
          QUILLDEX_BIN, {"1.dat"}, made, testsupport::InjectorRun());
      EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
      ref.made_page = testsupport::ReadFile(made + "/1.htm");
    }
    return ref;
  }

  testsupport::TempDir root_;
};

TEST_P(FaultSweep, EveryFailingFileCallEndsWithItsReportAndLosesNothing) {
  const Program program = GetParam();
  const Board board = MakeBoard(program);
  const Reference ref = MakeReference(board);
  ASSERT_FALSE(ref.calls.empty()) << "the injector saw no call";

  std::vector<Case> cases;
  for (const auto& [key, count] : ref.calls) {
    for (int nth = 1; nth <= count; ++nth) {
      for (const Errno& e : FaultsOf(key.first)) {
        cases.push_back(
            {{key.first, key.second, nth, e.value, e.mode}, e.name});
      }
    }
  }

  std::mutex mutex;
  std::map<std::string, Outcome> table;  // "call errno" -> outcome
  std::vector<std::string> failures;
  std::atomic<std::size_t> next{0};
  const auto started = std::chrono::steady_clock::now();
  const auto work = [&] {
    for (std::size_t i = next++; i < cases.size(); i = next++) {
      const Case& c = cases[i];
      const std::string dir = root_.File("case" + std::to_string(i));
      fs::create_directory(dir);
      WriteBoard(board, dir);
      const Snapshot before = Take(dir);
      testsupport::RunOptions options = testsupport::InjectorRun();
      options.fault = c.fault;
      const testsupport::RunResult run = RunIn(dir, options);
      const Snapshot after = Take(dir);
      Problems p;
      const bool interrupted = c.fault.err == EINTR;
      if (program == Program::kAreaGen) {
        CheckAreaRun(ref, run, before, after, interrupted, p);
      } else {
        CheckPageRun(program, ref, run, before, after, interrupted, p);
      }
      const std::string problems = p.text.str();
      std::lock_guard<std::mutex> lock(mutex);
      Outcome& o = table[c.fault.call + " " + c.errno_name];
      ++o.runs;
      o.exit0 += run.exit_code == 0;
      o.exit1 += run.exit_code == 1;
      o.exit217 += run.exit_code == 217;
      if (problems.empty()) {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
      } else {
        failures.push_back(c.fault.call + " #" + std::to_string(c.fault.nth) +
                           " on " + c.fault.file + " (" + c.errno_name +
                           "), exit " + std::to_string(run.exit_code) +
                           ", left in " + dir + ":\n" + problems + run.out);
      }
    }
  };
  const unsigned threads =
      std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();

  // The table of the sweep: call, occurrences, errno, outcome, runs.
  std::map<std::string, int> occurrences;
  for (const auto& [key, count] : ref.calls) occurrences[key.first] += count;
  std::printf("%-10s %5s  %-12s %5s %5s %5s %5s\n", "call", "occ", "fault",
              "exit0", "exit1", "217", "runs");
  for (const auto& [key, o] : table) {
    const std::string call = key.substr(0, key.find(' '));
    std::printf("%-10s %5d  %-12s %5d %5d %5d %5d\n", call.c_str(),
                occurrences[call], key.substr(key.find(' ') + 1).c_str(),
                o.exit0, o.exit1, o.exit217, o.runs);
  }
  std::printf("%zu runs in %.1f s on %u threads\n", cases.size(), seconds,
              threads);
  if (!failures.empty()) root_.Keep();
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Runs, FaultSweep,
                         ::testing::Values(Program::kPageSql,
                                           Program::kPageNoforce,
                                           Program::kAreaGen),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           switch (info.param) {
                             case Program::kPageSql:
                               return "QuilldexSql";
                             case Program::kPageNoforce:
                               return "QuilldexNoforce";
                             case Program::kAreaGen:
                               break;
                           }
                           return "Corvine";
                         });

// ------------------------------------------------- the faults, one by one

// The QUILLDEX board of the sweep in a fresh directory, and the files of its
// fault-free run beside it.
class MendedFault : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << kInjectorOnlyHere;
    board_ = MakeBoard(Program::kPageSql);
    Reset();
    const std::string clean = root_.File("clean");
    fs::create_directory(clean);
    WriteBoard(board_, clean);
    const testsupport::RunResult run = testsupport::RunProgram(
        QUILLDEX_BIN, {"1.dat", "sql"}, clean, testsupport::InjectorRun());
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    clean_ = Take(clean);
  }
  // The board as it was before any run.
  void Reset() {
    fs::remove_all(Dir());
    fs::create_directory(Dir());
    WriteBoard(board_, Dir());
  }
  std::string Dir() const { return root_.File("run"); }
  std::string File(const std::string& name) const {
    return testsupport::ReadFile(Dir() + "/" + name);
  }
  testsupport::RunResult Run(const testsupport::RunOptions& options,
                             const std::vector<std::string>& args = {"1.dat",
                                                                     "sql"}) {
    return testsupport::RunProgram(QUILLDEX_BIN, args, Dir(), options);
  }
  // pcboard.sql holds the earlier statement and whole statements of this
  // run, in their order.
  void ExpectWholeStatements() {
    const std::string sql = File("pcboard.sql");
    ASSERT_TRUE(StartsWith(sql, kOldSql)) << sql.substr(0, 200);
    const std::string grown = sql.substr(std::strlen(kOldSql));
    EXPECT_TRUE(StartsWith(
        clean_.files.at("pcboard.sql").substr(std::strlen(kOldSql)), grown));
    EXPECT_TRUE(grown.empty() || grown.ends_with(");\r\n"))
        << "ends in ..." << grown.substr(grown.size() - 60);
  }
  void ExpectNotStamped() {
    EXPECT_EQ(testsupport::Mtime(Dir() + "/1.dat"), kAreaTime);
  }

  testsupport::TempDir root_;
  Board board_;
  Snapshot clean_;
};

testsupport::RunOptions Inject(const std::string& call, const std::string& file,
                               int nth, int err,
                               const std::string& mode = "fail") {
  testsupport::RunOptions options = testsupport::InjectorRun();
  options.fault = {call, file, nth, err, mode};
  return options;
}

TEST_F(MendedFault, ExistenceTestThatFailsDoesNotEmptyPcboardSql) {
  // The test cannot tell; the open appends and creates only a missing file.
  for (const int err : {EIO, EACCES}) {
    SCOPED_TRACE(err);
    Reset();
    const testsupport::RunResult run =
        Run(Inject("lstat", "pcboard.sql", 1, err));
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_TRUE(File("pcboard.sql") == clean_.files.at("pcboard.sql"))
        << File("pcboard.sql").substr(0, 200);
  }
}

TEST_F(MendedFault, FailedWritesLeaveWholeStatementsAndNoByteTwice) {
  const struct {
    const char* what;
    testsupport::RunOptions options;
  } kCases[] = {
      // The first 64 KiB block of statements ends inside one.
      {"disk fills in pcboard.sql",
       Inject("write", "pcboard.sql", 1, ENOSPC, "full")},
      {"disk fills in the second block",
       Inject("write", "pcboard.sql", 2, ENOSPC, "full")},
      {"short write, then a failure, then the flush on the way out",
       Inject("write", "pcboard.sql", 1, EIO, "shortfail")},
      {"the page's write taken short, then failing",
       Inject("write", "1.htm", 1, EIO, "shortfail")},
      {"the page's second write",
       Inject("write", "1.htm", 2, EIO, "shortfail")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Reset();
    const testsupport::RunResult run = Run(c.options);
    EXPECT_EQ(run.exit_code, 217);
    EXPECT_TRUE(IsAnyIoReport(run.out, Dialect::kPageGen));
    ExpectWholeStatements();
    const std::string page = File("1.htm");
    EXPECT_TRUE(page == kOldPage || StartsWith(clean_.files.at("1.htm"), page))
        << page.substr(0, 200);
    EXPECT_EQ(File("error.txt"), kOldLog);
    ExpectNotStamped();
  }
}

TEST_F(MendedFault, RunLogLineIsAppendedWholeOrNotAtAll) {
  fs::remove(Dir() + "/include.cfg");
  for (const char* mode : {"full", "shortfail"}) {
    SCOPED_TRACE(mode);
    const testsupport::RunResult run =
        Run(Inject("write", "error.txt", 1, ENOSPC, mode));
    EXPECT_EQ(run.exit_code, 217);
    EXPECT_TRUE(
        testsupport::IsIoReport(run.out, Dialect::kPageGen, "Disk Full"));
    EXPECT_EQ(File("error.txt"), kOldLog);
  }
}

TEST_F(MendedFault, FailingCloseAfterTheStampWouldStampAFailedRun) {
  // 1.dat's second close is the one of the stamp.
  const testsupport::RunResult run = Run(Inject("close", "1.dat", 2, EIO));
  EXPECT_EQ(run.exit_code, 217);
  ExpectNotStamped();
  EXPECT_TRUE(File("1.htm") == clean_.files.at("1.htm"));
}

TEST_F(MendedFault, InterruptedCallsAreTriedAgain) {
  const struct {
    const char* call;
    const char* file;
  } kCases[] = {
      {"lstat", "list.txt"}, {"stat", "1.htm"},      {"rename", "header.dat"},
      {"fstat", "1.dat"},    {"utimensat", "1.dat"}, {"write", "pcboard.sql"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.call);
    Reset();
    const testsupport::RunResult run = Run(Inject(c.call, c.file, 1, EINTR));
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const Snapshot after = Take(Dir());
    EXPECT_EQ(Differing(after.files, clean_.files), "");
    EXPECT_NE(after.area_time, kAreaTime);
  }
}

TEST_F(MendedFault, FileSizeLimitEndsWithDiskFull) {
  // 64 blocks of 512 bytes: the page of the board is far bigger.
  std::vector<std::string> args = {"-c", "ulimit -f 64 && exec \"$0\" \"$@\"",
                                   QUILLDEX_BIN, "1.dat", "sql"};
  testsupport::RunOptions options = testsupport::InjectorRun();
  options.preload = false;
  const testsupport::RunResult run =
      testsupport::RunProgram("/bin/sh", args, Dir(), options);
  EXPECT_EQ(run.exit_code, 217) << run.err;
  EXPECT_TRUE(testsupport::IsIoReport(run.out, Dialect::kPageGen, "Disk Full"));
  ExpectWholeStatements();
  ExpectNotStamped();
}

TEST_F(MendedFault, ClosedPipeOnStandardErrorDoesNotEndTheRun) {
  testsupport::RunOptions options = testsupport::InjectorRun();
  options.preload = false;
  options.err = testsupport::Sink::kUnreadPipe;
  // The template's rename line and the banner go nowhere; the page is made.
  testsupport::RunResult run = Run(options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Differing(Take(Dir()).files, clean_.files), "");
  EXPECT_NE(testsupport::Mtime(Dir() + "/1.dat"), kAreaTime);
  // A failure report still logs its line.
  fs::remove(Dir() + "/include.cfg");
  run = Run(options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(File("error.txt"),
            std::string(kOldLog) + testsupport::Today() +
                " - include.cfg doesnt exist, get it from QUILLDEX.ZIP\r\n");
  // The same for CORVINE.
  const Board area_board = MakeBoard(Program::kAreaGen);
  const std::string area_dir = root_.File("area");
  fs::create_directory(area_dir);
  WriteBoard(area_board, area_dir);
  run = testsupport::RunProgram(CORVINE_BIN, {"board.cfg"}, area_dir, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(testsupport::ReadFile(area_dir + "/3.dat"),
            (testsupport::AreaFile{.listing = "DIR3",
                                   .title = "Area 3",
                                   .page = "3.htm",
                                   .download_prefix = "/files/",
                                   .header_lines = "2"}
                 .Bytes()));
}

TEST_F(MendedFault, ShutStandardStreamsNeverLendTheirNumbersToFiles) {
  // Started without standard streams, the program would get their numbers
  // for the files it opens: pcboard.sql would be standard error, and the
  // console line of a failure report would land in it.
  testsupport::RunOptions options = testsupport::InjectorRun();
  options.preload = false;
  options.stdin_closed = true;
  options.out = testsupport::Sink::kClosed;
  options.err = testsupport::Sink::kClosed;
  testsupport::RunResult run = Run(options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Differing(Take(Dir()).files, clean_.files), "");
  fs::remove(Dir() + "/include.cfg");
  run = Run(options);
  EXPECT_EQ(run.exit_code, 1);
  // The failed run's statements were all written before the footer: they
  // stand whole behind those of the first run, and nothing else does.
  const std::string& first = clean_.files.at("pcboard.sql");
  EXPECT_EQ(File("pcboard.sql"), first + first.substr(std::strlen(kOldSql)));
}

TEST_F(MendedFault, NameWithANulByteIsTestedAsItIsOpened) {
  // Both look at "list.txt"; the "*" behind the NUL is no wildcard.
  testsupport::WriteFile(Dir() + "/1.dat",
                         AreaFile(std::string_view("list.txt\0*", 10)));
  testsupport::RunOptions options = testsupport::InjectorRun();
  options.preload = false;
  const testsupport::RunResult run = Run(options);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(File("1.htm") == clean_.files.at("1.htm"));
  // And a name that exists only behind the NUL is missing.
  testsupport::WriteFile(Dir() + "/1.dat",
                         AreaFile(std::string_view("gone\0/../list.txt", 17)));
  EXPECT_EQ(Run(options).exit_code, 1);
}

}  // namespace
