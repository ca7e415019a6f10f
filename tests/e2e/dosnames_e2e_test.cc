// A board copied from a DOS machine: DOS paths with drive letters in DIR.LST
// and the configuration file, names on the disk in any letter case, published
// with the drive given by quilldex-publish -d; and what a drive variable naming
// a missing folder does to a run.
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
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
using testsupport::DirListRecord;
using testsupport::Mtime;
using testsupport::SetMtime;

std::string BuildDir() { return fs::path(QUILLDEX_BIN).parent_path(); }

const char* const kListings[] = {
    "=====[ Dir 1 Utilities ]=============================================\r\n"
    "\r\n"
    "PKZ204G.EXE    202574   2-01-93  PKZIP 2.04g - the archiver, with "
    "<docs>\r\n"
    "                               | & the \"PKUNZIP\" extractor\r\n"
    "LIST90H.ZIP     94618  11-21-92  Vern Buerg's LIST 9.0h file viewer\r\n",
    "=====[ Dir 2 Telecommunications ]====================================\r\n"
    "\r\n"
    "TLX401.ZIP     311296   7-30-92  Telix 4.01 - comm program, see "
    "http://www.telix.example.com/\r\n"
    "QMDM42.ZIP     288420   5-10-91  Qmodem 4.2 shareware\r\n",
    "=====[ Dir 3 Games ]=================================================\r\n"
    "\r\n"
    "DOOM12.ZIP    2193245  10-30-94  DOOM 1.2 shareware episode\r\n",
};

const char* const kConfig =
    "C:\\PCB\\DIR.LST\r\nNOBACK\r\n0\r\nhttp://files.example.org/\r\n"
    "Back to the index\r\nindex.htm\r\n2\r\n";
const char* const kTemplate =
    "0\r\n<body>\r\n<link rel=\"stylesheet\" href=\"board.css\">\r\n";
const char* const kFooter = "<p>Lantern Cove BBS</p>\r\n";
const char* const kEarlierSql = "-- earlier run\r\n";

std::string DirList() {
  return DirListRecord("C:\\PCB\\DIR\\DIR1", "Utilities") +
         DirListRecord("C:\\PCB\\DIR\\DIR2", "Telecommunications") +
         DirListRecord("c:\\pcb\\dir\\dir3", "Games");
}

void Put(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  testsupport::WriteFile(path, bytes);
}

// The board with every name on the disk exactly as the board's files write
// it, the drive as a folder "C:" of the board folder: as it works without
// any drive variable.
void WriteExactBoard(const std::string& site) {
  Put(site + "/board.cfg", kConfig);
  Put(site + "/quilldex.cfg", kTemplate);
  Put(site + "/include.cfg", kFooter);
  Put(site + "/pcboard.sql", kEarlierSql);
  Put(site + "/C:/PCB/DIR.LST", DirList());
  Put(site + "/C:/PCB/DIR/DIR1", kListings[0]);
  Put(site + "/C:/PCB/DIR/DIR2", kListings[1]);
  Put(site + "/c:/pcb/dir/dir3", kListings[2]);
}

// The same board as a copy from the DOS disk gave it: the board folder's
// files in upper or mixed case, drive C in a folder of its own holding PCB
// twice in different case, and the listings in any case.
void WriteDosBoard(const std::string& site, const std::string& drive) {
  Put(site + "/BOARD.CFG", kConfig);
  Put(site + "/QUILLDEX.CFG", kTemplate);
  Put(site + "/Include.Cfg", kFooter);
  Put(site + "/PCBOARD.SQL", kEarlierSql);
  Put(drive + "/pcb/dir.lst", DirList());
  Put(drive + "/pcb/dir/dir1", kListings[0]);
  Put(drive + "/Pcb/DIR/Dir2", kListings[1]);
  Put(drive + "/pcb/dir/DIR3", kListings[2]);
}

testsupport::RunResult Publish(const std::string& site,
                               const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-b", BuildDir()};
  all.insert(all.end(), args.begin(), args.end());
  return testsupport::RunProgram(PUBLISHER_BIN, all, site);
}

class DosBoard : public ::testing::Test {
 protected:
  DosBoard() {
    WriteExactBoard(exact_);
    WriteDosBoard(site_, drive_);
    // Written an hour ago: the stamps of the runs are later, even with
    // their seconds made even.
    const std::time_t before = std::time(nullptr) - 3600;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      SetMtime(entry.path(), before);
    }
  }

  testsupport::TempDir dir_;
  const std::string exact_ = dir_.File("exact");
  const std::string site_ = dir_.File("site");
  const std::string drive_ = dir_.File("cdrive");
};

// On Windows the two boards cannot be: "C:" is a drive and no folder name,
// and no folder holds two names that differ in letter case alone.
constexpr const char* kBoardsOnlyHere =
    "the boards hold a folder named C: and names that differ in letter case "
    "alone side by side, which Windows cannot";

TEST_F(DosBoard, PublishesEveryAreaAsTheBoardWithExactNames) {
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << kBoardsOnlyHere;
  const testsupport::RunResult exact = Publish(exact_, {"board.cfg", "sql"});
  ASSERT_EQ(exact.exit_code, 0) << exact.out << exact.err;
  const testsupport::RunResult dos =
      Publish(site_, {"-d", "C=../cdrive", "board.cfg", "sql"});
  ASSERT_EQ(dos.exit_code, 0) << dos.out << dos.err;

  EXPECT_EQ(dos.out, exact.out);
  EXPECT_NE(dos.out.find("3 areas: 3 made, 0 without update, 0 failed"),
            std::string::npos)
      << dos.out;
  for (const char* file :
       {"1.dat", "2.dat", "3.dat", "1.htm", "2.htm", "3.htm"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(testsupport::ReadFile(site_ + "/" + file),
              testsupport::ReadFile(exact_ + "/" + file));
  }
  // The statements are appended to the PCBOARD.SQL that was there.
  EXPECT_EQ(testsupport::ReadFile(site_ + "/PCBOARD.SQL"),
            testsupport::ReadFile(exact_ + "/pcboard.sql"));
  EXPECT_NE(testsupport::ReadFile(site_ + "/PCBOARD.SQL").find("'DOOM12.ZIP'"),
            std::string::npos);
  EXPECT_FALSE(testsupport::FileExists(site_ + "/pcboard.sql"));
  EXPECT_FALSE(testsupport::FileExists(site_ + "/error.txt"));
}

TEST_F(DosBoard, NoforceAndTheCorvineCheckReadTheFilesFoundInAnyCase) {
  if (testsupport::ProgramsAreWindows()) GTEST_SKIP() << kBoardsOnlyHere;
  const std::vector<std::string> drive = {"-d", "c=" + drive_};
  const auto publish = [&](std::vector<std::string> words) {
    std::vector<std::string> args = drive;
    args.push_back("board.cfg");
    args.insert(args.end(), words.begin(), words.end());
    return Publish(site_, args);
  };
  ASSERT_EQ(publish({}).exit_code, 0);
  // The area files were stamped at the end of the first run; a listing
  // stamped later than that counts as changed.
  const std::time_t later = Mtime(site_ + "/1.dat") + 60;

  testsupport::RunResult run = publish({"noforce"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("corvine:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("3 areas: 0 made, 3 without update, 0 failed"),
            std::string::npos)
      << run.out;

  SetMtime(drive_ + "/Pcb/DIR/Dir2", later);
  run = publish({"noforce"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("1.dat: no update, page kept\n"
                         "2.dat: 2.htm made\n"
                         "3.dat: no update, page kept\n"),
            std::string::npos)
      << run.out;

  // DIR.LST changed: corvine runs first, found under its name on the disk.
  SetMtime(drive_ + "/pcb/dir.lst", later + 60);
  run = publish({"noforce"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("corvine: 3 area files from C:/PCB/DIR.LST\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("3 areas: 3 made"), std::string::npos) << run.out;
}

TEST_F(DosBoard, StampLandsOnTheAreaFileThatWasRead) {
  // Area files and template copied from DOS with the rest of the board.
  Put(site_ + "/1.DAT",
      testsupport::AreaFile{.listing = "C:\\PCB\\DIR\\DIR1",
                            .title = "Utilities",
                            .download_prefix = "http://files.example.org/",
                            .back_link_text = "Back to the index",
                            .header_lines = "2"}
          .Bytes());
  fs::rename(site_ + "/QUILLDEX.CFG", site_ + "/HEADER.DAT");
  SetMtime(site_ + "/1.DAT", 1000000000);
  const std::time_t start = std::time(nullptr);

  const testsupport::RunResult run =
      Publish(site_, {"-k", "-d", "C=" + drive_, "board.cfg"});
  // With -k corvine never writes the missing area files: their areas fail
  // alone, saying so.
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("1.dat: 1.htm made\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2.dat: FAILED (2.dat is missing)\n"),
            std::string::npos)
      << run.out;
  const std::time_t stamp = Mtime(site_ + "/1.DAT");
  EXPECT_GE(stamp, start - 2);
  EXPECT_EQ(stamp % 2, 0);
  EXPECT_FALSE(testsupport::FileExists(site_ + "/1.dat"));
  EXPECT_TRUE(testsupport::FileExists(site_ + "/1.htm"));
  // The legacy template found as HEADER.DAT gets the current name.
  EXPECT_EQ(testsupport::ReadFile(site_ + "/quilldex.cfg"), kTemplate);
  EXPECT_FALSE(testsupport::FileExists(site_ + "/HEADER.DAT"));
}

// Sets an environment variable for the programs a test starts, and removes
// it again at the end of the test.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() { ::unsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
};

TEST(DriveVariable, MissingFolderIsAFailureReportInBothPrograms) {
  const struct {
    const char* binary;
    const char* argument;
  } kPrograms[] = {{QUILLDEX_BIN, "1.dat"}, {CORVINE_BIN, "board.cfg"}};
  for (const auto& p : kPrograms) {
    SCOPED_TRACE(p.binary);
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("ERROR.TXT"), "20010909 - earlier\r\n");
    const std::string folder = dir.File("no-such-drive");
    const ScopedVariable drive("QUILLDEX_DRIVE_C", folder + "/");
    const testsupport::RunResult run =
        testsupport::RunProgram(p.binary, {p.argument}, dir.path());
    const std::string text = folder + " doesnt exist, check QUILLDEX_DRIVE_C";
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("\n" + text + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // The run log is the ERROR.TXT that is there.
    EXPECT_EQ(testsupport::ReadFile(dir.File("ERROR.TXT")),
              "20010909 - earlier\r\n" + testsupport::Today() + " - " + text +
                  "\r\n");
    EXPECT_FALSE(testsupport::FileExists(dir.File("error.txt")));
  }
}

TEST(DriveVariable, PublishChecksItsDriveOptions) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("board.cfg"), kConfig);
  const struct {
    const char* option;
    const char* message;
  } kCases[] = {
      {"C=no-such-drive",
       "quilldex-publish: -d C=no-such-drive: no folder "
       "no-such-drive\n"},
      {"C:=.",
       "quilldex-publish: -d wants LETTER=FOLDER, such as C=/srv/bbs/c, not "
       "\"C:=.\"\n"},
      {"CD=.", "quilldex-publish: -d wants LETTER=FOLDER"},
      {"C=", "quilldex-publish: -d wants LETTER=FOLDER"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.option);
    const testsupport::RunResult run =
        Publish(dir.path(), {"-d", c.option, "board.cfg"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_FALSE(testsupport::FileExists(dir.File("1.dat")));
  }
}

}  // namespace
