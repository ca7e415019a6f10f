// How often a run lists a folder: a name missing as written is looked up
// ignoring case in a listing of its folder, and a run lists each folder at
// most once, and none at all when every name it needs is there as written.
// A board of thousands of areas in one folder pays for every listing with
// every run. The fault injector traces each folder listing (opendir).
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/area_file.h"
#include "tests/support/fault_run.h"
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
  const std::string area = areatest::AreaFile{.listing = "dir1"}.Bytes();
  const std::string area_in_folder =
      areatest::AreaFile{.listing = "DIRS\\DIR1"}.Bytes();
  const std::string record = areatest::DirListRecord("dir1", "Utilities");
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
  if (e2e::ProgramsAreWindows()) {
    GTEST_SKIP() << "the fault injector traces the C library calls of a "
                    "POSIX program";
  }
  for (const ListingCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    const std::string board = dir.File("board");
    for (const auto& [name, bytes] : c.files) {
      fs::create_directories(fs::path(board + "/" + name).parent_path());
      e2e::WriteFile(board + "/" + name, bytes);
    }
    faultrun::Options options;
    options.trace = dir.File("trace");
    const faultrun::Result run = faultrun::Run(
        c.corvine ? CORVINE_BIN : QUILLDEX_BIN, c.args, board, options);
    ASSERT_EQ(run.exit_code, c.exit_code) << run.out << run.err;

    std::map<std::string, int> expected;
    for (const std::string& folder : c.listed) expected[folder] = 1;
    EXPECT_EQ(ListedFolders(e2e::ReadFile(options.trace)), expected);
    for (const std::string& name : c.made) {
      EXPECT_TRUE(fs::exists(board + "/" + name)) << name;
    }
  }
}

}  // namespace
