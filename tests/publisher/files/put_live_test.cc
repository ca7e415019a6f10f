// The publisher's own file work: files put live whole, with the mode a
// served file needs and never through a link; appends that keep whole
// statements; names of the board found as the programs find them.
#include "publisher/files/put_live.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/platform.h"
#include "gtest/gtest.h"
#include "publisher/board/host_names.h"
#include "publisher/files/file_work.h"
#include "tests/support/files.h"
#include "tests/support/host.h"
#include "tests/support/lines.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

namespace fs = std::filesystem;

// Runs the publisher's file functions against real files in temporary folders and reads back the
// contents, the permission bits and the failure text. The tests that touch the disk each build a
// TempDir of their own, so no test depends on files another one left. The checks of plain names
// need no disk at all. Where a case needs POSIX rights, symbolic links or names that differ only
// in case, Windows builds skip it or leave out that check.
unsigned ModeOf(const std::string& path) {
  return platform::Inspect(path, false).permissions;
}

TEST(FindBoardName, DrivesBackslashesAndLetterCase) {
  if (testsupport::kWindowsBuild) {
    GTEST_SKIP() << "the tree holds DIR2 and dir2 side by side, which a "
                    "Windows folder cannot";
  }
  testsupport::TempDir dir;
  // The disk has "pcb/Dir" in mixed case, so a name such as PCB\DIR\DIR1 is found only if the
  // folders, and not just the file, are matched without regard to letter case.
  fs::create_directories(dir.File("pcb/Dir"));
  testsupport::WriteFile(dir.File("pcb/Dir/dir1"), "x");
  testsupport::WriteFile(dir.File("pcb/Dir/DIR2"), "x");
  testsupport::WriteFile(dir.File("pcb/Dir/dir2"), "x");
  // Only C has a folder here. A name on D therefore keeps its drive letter and only has its
  // backslashes turned: D:\PCB\DIR1 becomes D:/PCB/DIR1.
  const dosname::DriveMap drives = BoardDrives({{'C', dir.path()}});
  const struct {
    std::string name;
    std::string found;
  } kCases[] = {
      {"C:\\PCB\\DIR\\DIR1", dir.File("pcb/Dir/dir1")},
      {"c:\\pcb\\dir\\dir1", dir.File("pcb/Dir/dir1")},
      {"C:PCB\\DIR\\DIR1", dir.File("pcb/Dir/dir1")},
      {dir.File("PCB/DIR/DIR1"), dir.File("pcb/Dir/dir1")},
      // Two names that differ only in case: the exact one, else the first
      // in byte order.
      {dir.File("pcb/Dir/dir2"), dir.File("pcb/Dir/dir2")},
      {dir.File("pcb/Dir/Dir2"), dir.File("pcb/Dir/DIR2")},
      // Not found: the name as written, with "/" for "\".
      {"C:\\PCB\\NONE\\DIR1", dir.File("PCB/NONE/DIR1")},
      {"D:\\PCB\\DIR1", "D:/PCB/DIR1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> found = FindBoardName(c.name, drives);
    // A name that is not found is still a success that carries a usable path. A failure is kept
    // for a look that could not be made, which the next test provokes.
    ASSERT_TRUE(found.ok()) << found.failure();
    EXPECT_EQ(*found, c.found);
  }
}

#if !defined(_WIN32)
TEST(FindBoardName, AFailedLookIsAFailureNotAMissingFile) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "a folder that may not be searched: POSIX rights, which "
                    "root passes";
  }
  testsupport::TempDir dir;
  fs::create_directories(dir.File("closed"));
  testsupport::WriteFile(dir.File("closed/DIR1"), "x");
  // Mode 0 takes the search right from the owner too. DIR1 is there, but looking at it fails for
  // want of permission, which must not be told as "not found".
  chmod(dir.File("closed").c_str(), 0);
  const Result<std::string> found =
      FindBoardName(dir.File("closed/DIR1"), dosname::kNoDrives);
  // The rights come back before the first assertion, because a failed ASSERT leaves the test at
  // once and a folder still at mode 0 could not be emptied afterwards.
  chmod(dir.File("closed").c_str(), 0755);
  ASSERT_FALSE(found.ok());
  EXPECT_NE(found.failure().find("Permission denied"), std::string::npos)
      << found.failure();
}
#endif

TEST(FolderNames, ExactNameFirstThenFirstCaseVariantInByteOrder) {
  // "error.txt" has no exact match but two variants. They part at the second letter, and "R"
  // (0x52) comes before "r" (0x72), so ERROR.TXT wins whatever the order of the list.
  const FolderNames names({"index.htm", "ERROR.TXT", "Error.txt", "1.DAT"});
  EXPECT_EQ(names.Find("index.htm"), "index.htm");
  EXPECT_EQ(names.Find("error.txt"), "ERROR.TXT");
  EXPECT_EQ(names.Find("Error.txt"), "Error.txt");
  EXPECT_EQ(names.Find("1.dat"), "1.DAT");
  // An empty string is the answer for a name the folder does not have in any letter case.
  EXPECT_EQ(names.Find("2.dat"), "");
}

TEST(IsInsideName, NoRootNoDriveNoClimbing) {
  // "a..b" has two dots inside a longer part and is accepted: only a part that is exactly ".."
  // climbs.
  for (const char* inside : {"1.htm", "pages/1.htm", "a\\b", "./x", "a..b"}) {
    EXPECT_TRUE(IsInsideName(inside)) << inside;
  }
  // "a/../../b" goes down one folder and up two, so it ends outside although it starts inside.
  // "C:1.htm" has no slash, yet its drive prefix alone rules it out.
  for (const char* outside :
       {"", "/1.htm", "\\1.htm", "C:1.htm", "../1.htm", "a/../../b", ".."}) {
    EXPECT_FALSE(IsInsideName(outside)) << outside;
  }
}

TEST(PutLive, ReplacesTheOldFileWholeAndKeepsItsMode) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("new"), "new page");
  testsupport::WriteFile(dir.File("live"), "old page");
  // The three modes differ so that the result shows which one was used: 0600 on the new file, 0640
  // on the live one, 0644 for files that replace none. 0640 must survive.
  if (!testsupport::kWindowsBuild) {
    chmod(dir.File("new").c_str(), 0600);
    chmod(dir.File("live").c_str(), 0640);
  }
  const Status put = PutLive(dir.File("new"), {dir.path(), "live"}, {0644});
  ASSERT_TRUE(put.ok()) << put.failure();
  EXPECT_EQ(testsupport::ReadFile(dir.File("live")), "new page");
  // The new file is used up: after a successful put its old name is gone.
  EXPECT_FALSE(testsupport::FileExists(dir.File("new")));
  if (!testsupport::kWindowsBuild) {
    EXPECT_EQ(ModeOf(dir.File("live")), 0640u);
  }
  // A file that replaces none gets the mode given for new files.
  testsupport::WriteFile(dir.File("made"), "page");
  if (!testsupport::kWindowsBuild) chmod(dir.File("made").c_str(), 0600);
  // The folder "sub" does not exist yet, so the put has to make it as well. The mode must then be
  // 0644, not the 0600 the page was written with.
  ASSERT_TRUE(
      PutLive(dir.File("made"), {dir.path(), "sub/2.htm"}, {0644}).ok());
  EXPECT_EQ(testsupport::ReadFile(dir.File("sub/2.htm")), "page");
  if (!testsupport::kWindowsBuild) {
    EXPECT_EQ(ModeOf(dir.File("sub/2.htm")), 0644u);
  }
  // The first put took "new" away, so this one has no source and must report a failure.
  EXPECT_FALSE(PutLive(dir.File("new"), {dir.path(), "live"}, {0644}).ok());
}

TEST(PutLive, NeverWritesThroughALink) {
  if (testsupport::kWindowsBuild)
    GTEST_SKIP() << "symbolic links need a privilege";
  testsupport::TempDir dir;
  fs::create_directories(dir.File("web"));
  fs::create_directories(dir.File("work"));
  testsupport::WriteFile(dir.File("work/DIR.LST"), "records");
  // A file link and a folder link planted in the web root.
  fs::create_symlink(dir.File("work/DIR.LST"), dir.File("web/1.htm"));
  // This link stands in the folder part of a target, unlike 1.htm, which is the target itself. The
  // two are treated differently below.
  fs::create_symlink(dir.File("work"), dir.File("web/images"));
  testsupport::WriteFile(dir.File("page"), "page");
  // A link at the target's own name is replaced by a plain file. The file it pointed to keeps its
  // records.
  ASSERT_TRUE(
      PutLive(dir.File("page"), {dir.File("web"), "1.htm"}, {0644}).ok());
  EXPECT_FALSE(fs::is_symlink(dir.File("web/1.htm")));
  EXPECT_EQ(testsupport::ReadFile(dir.File("web/1.htm")), "page");
  EXPECT_EQ(testsupport::ReadFile(dir.File("work/DIR.LST")), "records");
  testsupport::WriteFile(dir.File("tile"), "gif");
  // Here "images" would lead the copy out of the web root into the work folder, so it is refused
  // instead of replaced, and nothing may appear in "work".
  const Status through =
      CopyLive(dir.File("tile"), {dir.File("web"), "images/tile.gif"}, {0644});
  EXPECT_FALSE(through.ok());
  EXPECT_NE(through.failure().find("never followed"), std::string::npos)
      << through.failure();
  EXPECT_FALSE(testsupport::FileExists(dir.File("work/tile.gif")));
}

TEST(PutLive, AcrossFileSystemsThroughACopyBesideTheTarget) {
  // /dev/shm is a file system of its own on Linux machines.
  if (testsupport::kWindowsBuild) GTEST_SKIP() << "no /dev/shm on Windows";
  struct stat here {
  }, there{};
  testsupport::TempDir dir;
  // With equal device numbers both folders are on one file system and a plain rename would do, so
  // the test would prove nothing about the copy.
  if (stat(dir.path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
      here.st_dev == there.st_dev || access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  // This folder lies outside the TempDir, so the test removes it itself. The checks after the next
  // line are EXPECT, not ASSERT, so that a failed one still reaches RemoveTree.
  const Result<std::string> web = MakeTempFolder("/dev/shm/web-");
  ASSERT_TRUE(web.ok()) << web.failure();
  testsupport::WriteFile(dir.File("page"), "new page");
  testsupport::WriteFile(dir.File("other"), "other page");
  chmod(dir.File("page").c_str(), 0600);
  chmod(dir.File("other").c_str(), 0600);
  testsupport::WriteFile(*web + "/1.htm", "old page");
  // 0664 differs from both the page's 0600 and the given 0644, so the check below can only pass if
  // the old live file's mode was carried over.
  chmod((*web + "/1.htm").c_str(), 0664);
  // A rename cannot cross file systems, so the contents have to be copied. The outcome must be the
  // same as for a rename, with the source gone.
  EXPECT_TRUE(PutLive(dir.File("page"), {*web, "1.htm"}, {0644}).ok());
  EXPECT_TRUE(PutLive(dir.File("other"), {*web, "2.htm"}, {0644}).ok());
  EXPECT_EQ(testsupport::ReadFile(*web + "/1.htm"), "new page");
  EXPECT_EQ(ModeOf(*web + "/1.htm"), 0664u);
  EXPECT_EQ(ModeOf(*web + "/2.htm"), 0644u);
  EXPECT_FALSE(testsupport::FileExists(dir.File("page")));
  // Just 1.htm and 2.htm: no temporary copy is left beside them.
  EXPECT_EQ(platform::ListFolder(*web).names.size(), 2u);
  EXPECT_TRUE(RemoveTree(*web).ok());
}

TEST(AppendWhole, AppendsOrLeavesTheFileAsItWas) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("all.sql"), "one;\r\n");
  testsupport::WriteFile(dir.File("area.sql"), "two;\r\n");
  ASSERT_TRUE(AppendWhole(dir.File("area.sql"), dir.File("all.sql"), "x").ok());
  EXPECT_EQ(testsupport::ReadFile(dir.File("all.sql")), "one;\r\ntwo;\r\n");
  // The source is missing, so the append fails, and all.sql must still hold exactly the two
  // statements from before.
  EXPECT_FALSE(
      AppendWhole(dir.File("none.sql"), dir.File("all.sql"), "x").ok());
  EXPECT_EQ(testsupport::ReadFile(dir.File("all.sql")), "one;\r\ntwo;\r\n");
}

TEST(IsTemporaryName, OnlyTheCopiesBesideALiveFile) {
  // The accepted shape is a dot, the live file's name, ".new-" and six letters or digits.
  for (const char* name : {".1.htm.new-a1b2c3", ".x.new-zzzzzz"}) {
    EXPECT_TRUE(IsTemporaryName(name)) << name;
  }
  // Near misses: three characters at the end instead of six, no leading dot, and no file name
  // before ".new-" with seven characters after it.
  for (const char* name :
       {"1.htm", ".1.htm.new-abc", "1.htm.new-a1b2c3", ".new-a1b2c3x"}) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
}

TEST(RemoveTree, RemovesLinksWithoutFollowingThem) {
  if (testsupport::kWindowsBuild)
    GTEST_SKIP() << "symbolic links need a privilege";
  testsupport::TempDir dir;
  fs::create_directories(dir.File("keep"));
  testsupport::WriteFile(dir.File("keep/file"), "x");
  fs::create_directories(dir.File("tree/sub"));
  testsupport::WriteFile(dir.File("tree/sub/a"), "a");
  // A removal that went through this link would delete keep/file, which lies outside the tree.
  fs::create_symlink(dir.File("keep"), dir.File("tree/link"));
  EXPECT_TRUE(RemoveTree(dir.File("tree")).ok());
  EXPECT_FALSE(testsupport::FileExists(dir.File("tree")));
  EXPECT_EQ(testsupport::ReadFile(dir.File("keep/file")), "x");
}

}  // namespace
}  // namespace publisher
