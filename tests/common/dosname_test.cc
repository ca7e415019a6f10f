// DOS names: the drive map, the host name of a DOS name, and names found in a
// temporary tree ignoring letter case through the text-file layer.
#include "common/dosname.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/runlog.h"
#include "common/textfile.h"
#include "gtest/gtest.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/host.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using dosname::DriveMap;
constexpr textfile::Dialect kDialect = textfile::Dialect::kPageGen;

// A drive map read from a table of variables instead of the environment.
DriveMap MapOf(const std::map<std::string, std::string>& variables) {
  return dosname::ReadDriveMap([&](const char* name) -> const char* {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  });
}

TEST(DriveMap, UpperCaseVariableFirstEmptyIsUnsetTrailingSlashDropped) {
  const DriveMap drives = MapOf({{"QUILLDEX_DRIVE_C", "/srv/c/"},
                                 {"QUILLDEX_DRIVE_c", "/elsewhere"},
                                 {"QUILLDEX_DRIVE_d", "/srv/d"},
                                 {"QUILLDEX_DRIVE_E", ""},
                                 {"QUILLDEX_DRIVE_e", "/srv/e"},
                                 {"QUILLDEX_DRIVE_F", ""},
                                 {"QUILLDEX_DRIVE_R", "/"},
                                 {"QUILLDEX_DRIVE_", "/x"},
                                 {"QUILLDEX_DRIVE_CC", "/x"}});
  const struct {
    char letter;
    const char* folder;
    const char* variable;
  } kDrives[] = {
      {'C', "/srv/c", "QUILLDEX_DRIVE_C"}, {'D', "/srv/d", "QUILLDEX_DRIVE_d"},
      {'E', "/srv/e", "QUILLDEX_DRIVE_e"}, {'F', "", ""},
      {'R', "/", "QUILLDEX_DRIVE_R"},      {'Z', "", ""},
  };
  for (const auto& d : kDrives) {
    SCOPED_TRACE(d.letter);
    EXPECT_EQ(drives.folders[d.letter - 'A'], d.folder);
    EXPECT_EQ(drives.variables[d.letter - 'A'], d.variable);
  }
}

TEST(MapName, DriveFolderSeparatorsAndNamesWithoutDrive) {
  const DriveMap drives = MapOf({{"QUILLDEX_DRIVE_C", "/srv/bbs/c"},
                                 {"QUILLDEX_DRIVE_R", "/"},
                                 {"QUILLDEX_DRIVE_W", "rel\\dir"}});
  const struct {
    const char* name;
    const char* host;
    bool mapped;  // its drive is one of the map
  } kCases[] = {
      {"C:\\PCB\\DIR\\DIR1", "/srv/bbs/c/PCB/DIR/DIR1", true},
      {"C:/PCB/DIR1", "/srv/bbs/c/PCB/DIR1", true},
      {"C:FILES.LST", "/srv/bbs/c/FILES.LST", true},   // no separator after ":"
      {"c:\\pcb\\dir1", "/srv/bbs/c/pcb/dir1", true},  // lower-case letter
      {"C:", "/srv/bbs/c", true},
      {"C:\\", "/srv/bbs/c/", true},
      {"R:\\PCB", "/PCB", true},
      {"R:PCB", "/PCB", true},
      {"R:", "/", true},
      {"W:\\X", "rel\\dir/X",
       true},  // the folder is a host name: kept as given
      {"D:\\FILES\\UTIL\\", "D:/FILES/UTIL/",
       false},  // drive without a variable
      {"dirs\\DIR2", "dirs/DIR2", false},
      {"1:\\PCB", "1:/PCB", false},
      {"CC:\\PCB", "CC:/PCB", false},
      {"C", "C", false},
      {"", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dosname::MapName(c.name, drives), c.host);
    // Windows takes "\\" itself: there a name goes to the host as written
    // unless its drive is one of the map.
    EXPECT_EQ(textfile::HostName(c.name, drives),
              testsupport::kWindowsBuild && !c.mapped ? c.name : c.host);
  }
}

TEST(CaseKey, OnlyAToZFoldAndEqualNamesShareAKey) {
  EXPECT_EQ(dosname::CaseKey("HarbTerm.ZIP"), "harbterm.zip");
  // No byte above 127 folds, whatever the locale: \x8E is not \x84.
  EXPECT_EQ(dosname::CaseKey("\x8E[Z]@`{"), "\x8E[z]@`{");
  for (const auto& [a, b] :
       {std::pair{"R&D.ZIP", "r&d.zip"}, std::pair{"\x84.ZIP", "\x8E.ZIP"}}) {
    EXPECT_EQ(dosname::CaseKey(a) == dosname::CaseKey(b),
              dosname::EqualIgnoringCase(a, b))
        << a;
  }
}

TEST(MatchesWildcard, LettersIgnoreCaseOnlyWhenAsked) {
  const struct {
    const char* pattern;
    const char* name;
    bool exact, ignoring_case;
  } kCases[] = {
      {"*.DAT", "1.dat", false, true},  {"?.dat", "1.DAT", false, true},
      {"*.dat", "1.dat", true, true},   {"F?LES.*", "files.lst", false, true},
      {"*.dat", "1.htm", false, false}, {"\x8e*", "\x84x", false, false},
      {"[a]", "[A]", false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(dosname::MatchesWildcard(c.pattern, c.name, false), c.exact);
    EXPECT_EQ(dosname::MatchesWildcard(c.pattern, c.name, true),
              c.ignoring_case);
  }
}

// A board as copied from a DOS disk into drive C's folder: one folder name
// in two letter cases, names in any case, and a file in two case variants.
// The tree holds names in two letter cases side by side: tests that rely on
// them hold where the file system keeps names exact.
constexpr const char* kTwinNamesOnlyHere =
    "the tree holds names in two letter cases side by side (c/pcb and c/Pcb), "
    "which Windows, finding names in any case itself, cannot hold";

class DosNameTree : public ::testing::Test {
 protected:
  DosNameTree() {
    for (const char* file :
         {"c/pcb/dir/dir1", "c/Pcb/DIR/Dir2", "c/pcb/dir/FILES.LST",
          "c/pcb/README.TXT", "c/pcb/Readme.txt", "c/pcb/ERROR.TXT",
          "c/pcb/QUILLDEX.CFG", "c/pcb/HEADER.DAT", "c/Pcb/DIR/NEW.HTM"}) {
      fs::create_directories(fs::path(dir_.File(file)).parent_path());
      testsupport::WriteFile(dir_.File(file),
                             file);  // each file holds its own name
    }
    drives_ = MapOf({{"QUILLDEX_DRIVE_C", dir_.File("c")}});
  }

  // The file that opening `name` reads, by what it holds; nothing when the
  // open fails with "File not found" or "Invalid filename".
  std::optional<std::string> Opened(const std::string& name,
                                    const DriveMap& drives) {
    std::optional<std::string> text;
    testing::internal::CaptureStdout();  // the input/output failure report
    try {
      textfile::TextFile file =
          textfile::TextFile::OpenForReading(name, kDialect, drives);
      text = file.ReadLine();
      file.Close();
    } catch (const textfile::RunEnd& end) {
      if (end.io_code != textfile::kFileNotFound &&
          end.io_code != textfile::kInvalidFilename) {
        ADD_FAILURE() << name << " fails with code " << end.io_code;
      }
    }
    testing::internal::GetCapturedStdout();
    return text;
  }

  testsupport::TempDir dir_;
  DriveMap drives_;
};

TEST_F(DosNameTree, NamesAreFoundAsDosFindsThem) {
  if (testsupport::kWindowsBuild) GTEST_SKIP() << kTwinNamesOnlyHere;
  const std::string tree = dir_.path();
  const struct {
    std::string name;
    const char* found;  // the file read, nullptr: not found
  } kCases[] = {
      {"C:\\pcb\\dir\\dir1", "c/pcb/dir/dir1"},     // exact
      {"C:\\PCB\\DIR\\DIR1", "c/pcb/dir/dir1"},     // other case
      {"C:\\pCb\\DiR\\dIr1", "c/pcb/dir/dir1"},     // mixed case
      {"C:\\PCB\\DIR\\DIR2", "c/Pcb/DIR/Dir2"},     // the other PCB
      {"C:\\PCB\\readme.txt", "c/pcb/README.TXT"},  // first in bytes
      {"C:\\PCB\\Readme.txt", "c/pcb/Readme.txt"},  // exact wins
      {"C:\\PCB\\NODIR\\DIR1", nullptr},            // middle missing
      {"C:\\PCB\\DIR\\DIR3", nullptr},
      {"C:PCB\\DIR\\DIR1", "c/pcb/dir/dir1"},        // no separator
      {"c:\\pcb\\dir\\DIR1", "c/pcb/dir/dir1"},      // lower-case drive
      {tree + "/C/PCB/DIR/DIR1", "c/pcb/dir/dir1"},  // no drive
      {tree + "/C/./PCB/../PCB//DIR/DIR1", "c/pcb/dir/dir1"},  // kept parts
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> opened = Opened(c.name, drives_);
    if (c.found == nullptr) {
      EXPECT_FALSE(opened) << "read " << *opened;
      continue;
    }
    EXPECT_EQ(opened.value_or("(not found)"), c.found);
    EXPECT_TRUE(runlog::Exists(c.name, drives_));
  }
  EXPECT_TRUE(runlog::Exists("C:\\PCB\\DIR", drives_));
  EXPECT_FALSE(runlog::Exists("C:\\PCB\\NODIR\\DIR1", drives_));
}

TEST_F(DosNameTree, WithoutDriveMapNamesAreFoundIgnoringCaseToo) {
  if (testsupport::kWindowsBuild) GTEST_SKIP() << kTwinNamesOnlyHere;
  EXPECT_EQ(Opened(dir_.File("c/pcb/dir/dir1"), dosname::kNoDrives),
            "c/pcb/dir/dir1");
  EXPECT_EQ(Opened(dir_.File("c/PCB/DIR/DIR1"), dosname::kNoDrives),
            "c/pcb/dir/dir1");
  EXPECT_TRUE(runlog::Exists(dir_.File("c/PCB/DIR/DIR1")));
  EXPECT_TRUE(runlog::Exists(dir_.File("c/PCB/dir/*.LST")));
  EXPECT_FALSE(runlog::Exists(dir_.File("c/pcb/dir/*.zip")));
  // A drive that has no variable while another one has: the name goes on as
  // it stands, relative to the current directory.
  EXPECT_FALSE(runlog::Exists("D:\\PCB\\DIR\\DIR1", drives_));
}

TEST_F(DosNameTree, WildcardsMatchIgnoringCase) {
  const struct {
    const char* name;
    bool found;
  } kCases[] = {
      {"C:\\PCB\\DIR\\*.lst", true},  {"C:\\PCB\\DIR\\f?les.*", true},
      {"C:\\pcb\\dir\\DIR?", true},   {"C:\\PCB\\DIR\\*.htm", true},
      {"C:\\PCB\\DIR\\*.zip", false}, {"C:\\PCB\\NODIR\\*", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runlog::Exists(c.name, drives_), c.found);
  }
}

TEST_F(DosNameTree, MissingFileInFolderOfOtherCaseIsFileNotFound) {
  const auto code = [&](const char* name) {
    return testsupport::IoCodeOf(
        [&] { textfile::TextFile::OpenForReading(name, kDialect, drives_); });
  };
  EXPECT_EQ(code("C:\\PCB\\DIR\\DIR3"), textfile::kFileNotFound);
  EXPECT_EQ(code("C:\\PCB\\NODIR\\DIR3"), textfile::kInvalidFilename);
}

TEST_F(DosNameTree, CreatedFileKeepsItsNameInTheFolderFound) {
  if (testsupport::kWindowsBuild) GTEST_SKIP() << kTwinNamesOnlyHere;
  // C:\PCB\DIR is Pcb/DIR: the first PCB in byte order that holds a DIR.
  textfile::TextFile page =
      textfile::TextFile::Create("C:\\PCB\\DIR\\New.htm", kDialect, drives_);
  page.Write("page");
  page.Close();
  EXPECT_EQ(testsupport::ReadFile(dir_.File("c/Pcb/DIR/New.htm")), "page");
  EXPECT_EQ(testsupport::ReadFile(dir_.File("c/Pcb/DIR/NEW.HTM")),
            "c/Pcb/DIR/NEW.HTM");
  EXPECT_EQ(testsupport::IoCodeOf([&] {
              textfile::TextFile::Create("C:\\PCB\\NODIR\\x.htm", kDialect,
                                         drives_);
            }),
            textfile::kInvalidFilename);
}

TEST_F(DosNameTree, AppendingGoesToTheFileInAnyCase) {
  if (testsupport::kWindowsBuild) GTEST_SKIP() << kTwinNamesOnlyHere;
  textfile::TextFile log = textfile::TextFile::OpenForAppending(
      "C:\\PCB\\error.txt", kDialect, true, drives_);
  log.Write("+");
  log.Close();
  EXPECT_EQ(testsupport::ReadFile(dir_.File("c/pcb/ERROR.TXT")),
            "c/pcb/ERROR.TXT+");
  EXPECT_FALSE(testsupport::FileExists(dir_.File("c/pcb/error.txt")));

  // No file in any case: it is made as written, in the folder found.
  log = textfile::TextFile::OpenForAppending("C:\\PCB\\DIR\\error.txt",
                                             kDialect, true, drives_);
  log.Close();
  EXPECT_TRUE(testsupport::FileExists(dir_.File("c/Pcb/DIR/error.txt")));
  EXPECT_EQ(testsupport::IoCodeOf([&] {
              textfile::TextFile::OpenForAppending("C:\\PCB\\pcboard.sql",
                                                   kDialect, false, drives_);
            }),
            textfile::kFileNotFound);

  // A read-only file found in another case is refused as the exact one is.
  std::filesystem::permissions(dir_.File("c/pcb/README.TXT"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(testsupport::IoCodeOf([&] {
              textfile::TextFile::OpenForAppending("C:\\PCB\\readme.txt",
                                                   kDialect, false, drives_);
            }),
            textfile::kAccessDenied);
}

TEST_F(DosNameTree, RenameFindsOldNameAndRefusesNewNameInOtherCase) {
  if (testsupport::kWindowsBuild) GTEST_SKIP() << kTwinNamesOnlyHere;
  EXPECT_EQ(testsupport::IoCodeOf([&] {
              textfile::RenameFile("C:\\PCB\\header.dat",
                                   "C:\\PCB\\quilldex.cfg", kDialect, drives_);
            }),
            textfile::kAccessDenied);
  EXPECT_TRUE(testsupport::FileExists(dir_.File("c/pcb/HEADER.DAT")));
  EXPECT_FALSE(testsupport::FileExists(dir_.File("c/pcb/quilldex.cfg")));

  textfile::RenameFile("C:\\PCB\\header.dat", "C:\\PCB\\DIR\\quilldex.cfg",
                       kDialect, drives_);
  EXPECT_EQ(testsupport::ReadFile(dir_.File("c/Pcb/DIR/quilldex.cfg")),
            "c/pcb/HEADER.DAT");
  EXPECT_FALSE(testsupport::FileExists(dir_.File("c/pcb/HEADER.DAT")));
}

// A run lists a folder once: what it made or renamed there since is found
// from that listing, under any spelling of the folder, as a fresh listing
// would find it; what another program made meanwhile is not.
TEST_F(DosNameTree, RunListingsFollowWhatTheRunMakesAndRenames) {
  if (testsupport::kWindowsBuild) GTEST_SKIP() << kTwinNamesOnlyHere;
  fs::create_directories(dir_.File("c/area"));
  dosname::FolderListings listings;
  DriveMap run = drives_;
  run.listings = &listings;
  EXPECT_FALSE(runlog::Exists("C:\\AREA\\NEW.TXT", run));  // listed

  textfile::TextFile made =
      textfile::TextFile::Create("C:\\AREA\\new.txt", kDialect, run);
  made.Close();
  testsupport::WriteFile(dir_.File("c/area/other.txt"), "");  // behind the run
  const struct {
    const char* name;
    bool exists;
  } kAfterCreate[] = {
      {"C:\\AREA\\NEW.TXT", true},
      {"C:\\AREA\\.\\NEW.TXT", true},
      {"C:\\AREA\\N?W.*", true},
      {"C:\\AREA\\OTHER.TXT", false},
  };
  for (const auto& c : kAfterCreate) {
    EXPECT_EQ(runlog::Exists(c.name, run), c.exists) << c.name;
  }
  EXPECT_TRUE(runlog::Exists("C:\\AREA\\OTHER.TXT", drives_));

  testing::internal::CaptureStdout();
  textfile::RenameFile("C:\\AREA\\NEW.TXT", "C:\\AREA\\moved.txt", kDialect,
                       run);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(fs::exists(dir_.File("c/area/moved.txt")));
  EXPECT_FALSE(runlog::Exists("C:\\AREA\\NEW.TXT", run));
  EXPECT_TRUE(runlog::Exists("C:\\AREA\\MOVED.TXT", run));
  EXPECT_FALSE(runlog::Exists("C:\\AREA\\N*", run));
}

TEST_F(DosNameTree, VariableNamingMissingFolderIsFound) {
  testsupport::WriteFile(dir_.File("plain"), "");
  const struct {
    std::map<std::string, std::string> variables;
    const char* variable;  // nullptr: every folder is there
    std::string folder;
  } kCases[] = {
      {{{"QUILLDEX_DRIVE_C", dir_.File("c")}}, nullptr, ""},
      {{{"QUILLDEX_DRIVE_C", dir_.File("c")},
        {"QUILLDEX_DRIVE_d", dir_.File("none")}},
       "QUILLDEX_DRIVE_d",
       dir_.File("none")},
      {{{"QUILLDEX_DRIVE_E", dir_.File("plain")}},
       "QUILLDEX_DRIVE_E",
       dir_.File("plain")},  // a file is no folder
  };
  for (const auto& c : kCases) {
    const auto missing = dosname::FindMissingFolder(MapOf(c.variables));
    if (c.variable == nullptr) {
      EXPECT_FALSE(missing);
      continue;
    }
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->variable, c.variable);
    EXPECT_EQ(missing->folder, c.folder);
  }
}

}  // namespace
