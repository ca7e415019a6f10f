// How often a run lists a folder: a name missing as written is looked up
// ignoring case in a listing of its folder, and a run lists each folder at
// most once, and none at all when every name it needs is there as written.
// A board of thousands of areas in one folder pays for every listing with
// every run, so there a name's case variants are looked up one by one
// instead, with the same outcome. The fault injector traces each folder
// listing (opendir).
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

const char* const kListing =
    "PKZ204G.EXE    202574   2-01-93  PKZIP 2.04g - the archiver\r\n"
    "                               | & the PKUNZIP extractor\r\n"
    "LIST90H.ZIP     94618  11-21-92  Vern Buerg's LIST 9.0h file viewer\r\n";
const char* const kTemplate = "0\r\n<body>\r\n";
const char* const kFooter = "<p>Lantern Cove BBS</p>\r\n";
const char* const kConfig =
    "DIR.LST\r\nNOBACK\r\n0\r\n/files/\r\nBack\r\nindex.htm\r\n0\r\n";

struct ListingCase {
  const char* what;
  std::map<std::string, std::string> files;  // name -> bytes
  std::vector<std::string> args;             // of quilldex, or corvine's
  bool corvine;
  int exit_code;
  // Each folder listed, as its name ends ("." or "dirs"); each must be
  // listed exactly once.
  std::vector<std::string> listed;
  // Names the run made, found afterwards as they are.
  std::vector<std::string> made;
};

std::vector<ListingCase> Cases() {
  const std::string area = testsupport::AreaFile{.listing = "dir1"}.Bytes();
  const std::string area_in_folder =
      testsupport::AreaFile{.listing = "DIRS\\DIR1"}.Bytes();
  const std::string record = testsupport::DirListRecord("dir1", "Utilities");
  return {
      {"the legacy template name missing, pcboard.sql made",
       {{"1.dat", area},
        {"dir1", kListing},
        {"quilldex.cfg", kTemplate},
        {"include.cfg", kFooter}},
       {"1.dat", "sql"},
       false,
       0,
       {"."},
       {"1.htm", "pcboard.sql"}},
      {"the template renamed from HEADER.DAT, pcboard.sql made",
       {{"1.dat", area},
        {"dir1", kListing},
        {"HEADER.DAT", kTemplate},
        {"include.cfg", kFooter}},
       {"1.dat", "sql"},
       false,
       0,
       {"."},
       {"1.htm", "pcboard.sql", "quilldex.cfg"}},
      {"the footer include missing, error.txt made",
       {{"1.dat", area}, {"dir1", kListing}, {"quilldex.cfg", kTemplate}},
       {"1.dat"},
       false,
       1,
       {"."},
       {"error.txt"}},
      {"the file list in another letter case, looked up twice",
       {{"1.dat", area_in_folder},
        {"dirs/dir1", kListing},
        {"quilldex.cfg", kTemplate},
        {"include.cfg", kFooter}},
       {"1.dat"},
       false,
       0,
       {".", "dirs"},
       {"1.htm"}},
      {"corvine with every name as written",
       {{"board.cfg", kConfig}, {"DIR.LST", record + record}},
       {"board.cfg"},
       true,
       0,
       {},
       {"1.dat", "2.dat"}},
  };
}

// The folders listed in a trace, each with its count.
std::map<std::string, int> ListedFolders(const std::string& trace) {
  std::map<std::string, int> listed;
  std::istringstream lines(trace);
  std::string call, name;
  while (lines >> call >> name) {
    if (call != "opendir") continue;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    ++listed[fs::path(name).filename().string()];
  }
  return listed;
}

TEST(FolderListing, EachFolderAtMostOnceAndOnlyForANameNotThereAsWritten) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the fault injector traces the C library calls of a "
                    "POSIX program";
  }
  for (const ListingCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const std::string board = dir.File("board");
    for (const auto& [name, bytes] : c.files) {
      fs::create_directories(fs::path(board + "/" + name).parent_path());
      testsupport::WriteFile(board + "/" + name, bytes);
    }
    testsupport::RunOptions options = testsupport::InjectorRun();
    options.fault_trace = dir.File("trace");
    const testsupport::RunResult run = testsupport::RunProgram(
        c.corvine ? CORVINE_BIN : QUILLDEX_BIN, c.args, board, options);
    ASSERT_EQ(run.exit_code, c.exit_code) << run.out << run.err;

    std::map<std::string, int> expected;
    for (const std::string& folder : c.listed) expected[folder] = 1;
    EXPECT_EQ(ListedFolders(testsupport::ReadFile(options.fault_trace)),
              expected);
    for (const std::string& name : c.made) {
      EXPECT_TRUE(fs::exists(board + "/" + name)) << name;
    }
  }
}

// What a run left: exit code, console, and every file of the folder but the
// filler with its bytes.
struct Outcome {
  int exit_code;
  std::string out, err;
  std::map<std::string, std::string> files;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "exit " << o.exit_code << ", files:";
  for (const auto& [name, bytes] : o.files) *os << " " << name;
  *os << "\n" << o.err;
}

constexpr std::string_view kFiller = "FILLER-";

// Runs quilldex in `board` on the files `files`, then removes them and what
// the run made, so that the folder holds its filler alone again. Gives the
// outcome and the number of folder listings of the run.
std::pair<Outcome, int> RunAndClear(
    const std::string& board, const std::map<std::string, std::string>& files,
    const std::string& trace) {
  for (const auto& [name, bytes] : files) {
    testsupport::WriteFile(board + "/" + name, bytes);
  }
  fs::remove(trace);
  testsupport::RunOptions options = testsupport::InjectorRun();
  options.fault_trace = trace;
  const testsupport::RunResult run =
      testsupport::RunProgram(QUILLDEX_BIN, {"1.dat"}, board, options);
  Outcome outcome{run.exit_code, run.out, run.err, {}};
  for (const auto& entry : fs::directory_iterator(board)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kFiller, 0) == 0) continue;
    outcome.files[name] = testsupport::ReadFile(entry.path().string());
    fs::remove(entry.path());
  }
  int listings = 0;
  for (const auto& [folder, count] :
       ListedFolders(testsupport::ReadFile(trace))) {
    listings += count;
  }
  return {outcome, listings};
}

TEST(FolderListing, ALargeFolderIsNotListedForTheLegacyTemplateName) {
  if (testsupport::ProgramsAreWindows()) {
    GTEST_SKIP() << "the fault injector traces the C library calls of a "
                    "POSIX program";
  }
  testsupport::TempDir dir;
  const std::string small = dir.File("small");
  const std::string large = dir.File("large");
  fs::create_directories(small);
  fs::create_directories(large);
  // A work folder as large as that of tens of thousands of areas, in
  // bytes: long names make it so with few entries.
  for (int i = 0; i < 3000; ++i) {
    testsupport::WriteFile(large + "/" + std::string(kFiller) +
                               std::to_string(i) + std::string(200, 'X'),
                           "");
  }
  struct stat info;
  ASSERT_EQ(stat(large.c_str(), &info), 0);
  if (info.st_size < 600 * 1024) {
    GTEST_SKIP() << "this file system gives a folder of 3,000 long names "
                 << info.st_size << " bytes, too few to tell it is large";
  }
  const std::map<std::string, std::string> area = {
      {"1.dat", testsupport::AreaFile{.listing = "dir1"}.Bytes()},
      {"dir1", kListing},
      {"include.cfg", kFooter}};
  const struct {
    const char* what;
    std::map<std::string, std::string> templates;
  } kCases[] = {
      {"no legacy template", {{"quilldex.cfg", kTemplate}}},
      {"HEADER.DAT renamed", {{"HEADER.DAT", kTemplate}}},
      {"the first of two legacy names in byte order renamed",
       {{"Header.Dat", "1\r\n<body>\r\n"}, {"HEADER.DAT", kTemplate}}},
      {"legacy name beside the template in another case: access denied",
       {{"hEADER.DAT", kTemplate}, {"QUILLDEX.CFG", kTemplate}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> files = area;
    files.insert(c.templates.begin(), c.templates.end());
    const auto [listed, small_listings] =
        RunAndClear(small, files, dir.File("small.trace"));
    const auto [looked_up, large_listings] =
        RunAndClear(large, files, dir.File("large.trace"));
    EXPECT_EQ(looked_up, listed);
    EXPECT_EQ(large_listings, 0);
    EXPECT_EQ(small_listings, 1);  // a small folder is listed, as ever
  }
}

}  // namespace
