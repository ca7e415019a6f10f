// Names of board files found as DOS finds them, and paths made absolute.
#include "publisher/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gtest/gtest.h"
#include "tests/support/files.h"
#include "tests/support/host.h"
#include "tests/support/lines.h"
#include "tests/support/tempdir.h"

namespace publisher {
namespace {

// Looks up board file names in a real folder tree, cleans and compares paths, and moves files over
// live ones, including from one file system to another. Each test that touches files builds its
// own tree in a temporary folder, runs one function and then reads the disk to see what it left
// behind. Cases that depend on letter case or on a second file system are skipped where the
// machine cannot offer them.
TEST(ResolveBoardName, DrivesBackslashesAndLetterCase) {
  if (testsupport::kWindowsBuild) {
    GTEST_SKIP() << "the tree holds DIR2 and dir2 side by side, which a "
                    "Windows folder cannot";
  }
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.File("pcb/Dir"));
  testsupport::WriteFile(dir.File("pcb/Dir/dir1"), "x");
  testsupport::WriteFile(dir.File("pcb/Dir/DIR2"), "x");
  testsupport::WriteFile(dir.File("pcb/Dir/dir2"), "x");
  // Drive C stands for the temporary folder, so "C:\PCB\DIR\DIR1" is looked for as PCB/DIR/DIR1
  // below it. Drive D has no folder, and a name on it comes back with its letter kept.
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
  // The fallback is for the name as a whole: with NONE missing, the result says PCB as written
  // although a folder pcb exists.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveBoardName(c.name, drives), c.found);
  }
}

TEST(AbsolutePath, CleansDotsAndSlashes) {
  // The root is "/" here and the current drive's root ("Z:/") on Windows.
  const std::string root = AbsolutePath("/");
  // The root ends in a slash, which is why the next expectation can append "a/b/d" directly.
  EXPECT_TRUE(root.ends_with("/"));
  EXPECT_EQ(AbsolutePath("/a/./b//c/../d"), root + "a/b/d");
  // Going up from the root stays at the root.
  EXPECT_EQ(AbsolutePath("/.."), root);
  EXPECT_TRUE(AbsolutePath("x").ends_with("/x"));
  EXPECT_TRUE(IsSameOrInside("/srv/web/board", "/srv/web"));
  EXPECT_TRUE(IsSameOrInside("/srv/web", "/srv/web"));
  // The comparison goes by whole folder names: "/srv/website" begins with the same letters as
  // "/srv/web" but is not inside it.
  EXPECT_FALSE(IsSameOrInside("/srv/website", "/srv/web"));
  EXPECT_FALSE(IsSameOrInside("/srv", "/srv/web"));
}

TEST(ReplaceByRename, ReplacesTheOldFileWhole) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("new"), "new page");
  testsupport::WriteFile(dir.File("live"), "old page");
  ASSERT_TRUE(ReplaceByRename(dir.File("new"), dir.File("live")));
  EXPECT_EQ(testsupport::ReadFile(dir.File("live")), "new page");
  EXPECT_FALSE(testsupport::FileExists(dir.File("new")));
  // The first call moved "new" away, so this one has no source and must fail. The listing after it
  // shows that the live file survived the failure and that no helper file was left.
  EXPECT_FALSE(ReplaceByRename(dir.File("new"), dir.File("live")));
  EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"live"});
}

TEST(ReplaceByRename, AcrossFileSystemsThroughACopyBesideTheTarget) {
  // /dev/shm is a file system of its own on Linux machines.
  if (testsupport::kWindowsBuild) GTEST_SKIP() << "no /dev/shm on Windows";
  struct stat here {
  }, there{};
  testsupport::TempDir dir;
  // A rename cannot cross file systems, so the test means something just when the two device
  // numbers differ and the second folder can be written.
  if (stat(dir.path().c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
      here.st_dev == there.st_dev || access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  const std::string web = MakeTempFolder("/dev/shm/web-").value_or("");
  ASSERT_FALSE(web.empty());
  testsupport::WriteFile(dir.File("page"), "new page");
  testsupport::WriteFile(web + "/1.htm", "old page");
  // From here on the checks are EXPECTs, which let the test go on after a failure and reach the
  // removal of the folder in /dev/shm.
  EXPECT_TRUE(ReplaceByRename(dir.File("page"), web + "/1.htm"));
  EXPECT_EQ(testsupport::ReadFile(web + "/1.htm"), "new page");
  EXPECT_FALSE(testsupport::FileExists(dir.File("page")));
  // The copy made beside the target must be gone again, or it would lie in the served folder.
  EXPECT_EQ(ListFolder(web), std::vector<std::string>{"1.htm"});
  RemoveTree(web);
}

}  // namespace
}  // namespace publisher
